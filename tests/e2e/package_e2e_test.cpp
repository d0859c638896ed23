#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "E2eSupport.h"

namespace fs = std::filesystem;

namespace {
using e2e::Shell;
using e2e::Slurp;
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The two packages of this build, made once for the tests below.
struct Packages {
    fs::path dir, program, data, root;
    std::string error;
    ~Packages() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};
void Make(Packages& p) {
    const fs::path build = fs::path(VEXAR_BINARY).parent_path();
    p.dir = e2e::TempDir("package");
    const auto made = Shell("cd '" + build.string() + "' && cpack -G DEB -B '" + (p.dir / "pkg").string() + "'");
    if (made.status != 0) {
        p.error = "cpack failed:\n" + made.out;
        return;
    }
    for (auto& e : fs::directory_iterator(p.dir / "pkg")) {
        if (e.path().extension() != ".deb") continue;
        (e.path().filename().string().rfind("vexar-raid-data_", 0) == 0 ? p.data : p.program) = e.path();
    }
    if (p.program.empty() || p.data.empty()) {
        p.error = "expected the vexar-raid and vexar-raid-data packages in " + (p.dir / "pkg").string();
        return;
    }
    p.root = p.dir / "root";
    for (const fs::path& deb : {p.program, p.data}) {
        const auto x = Shell("dpkg-deb -x '" + deb.string() + "' '" + p.root.string() + "'");
        if (x.status != 0) p.error += "cannot unpack " + deb.string() + ": " + x.out;
    }
}
const Packages& Build() {
    static Packages p;
    static const bool made = (Make(p), true);
    (void)made;
    return p;
}
#define REQUIRE_PACKAGES()                                            \
    if (Shell("command -v cpack && command -v dpkg-deb").status != 0) \
        GTEST_SKIP() << "cpack or dpkg-deb not installed";            \
    const Packages& pkg = Build();                                    \
    ASSERT_TRUE(pkg.error.empty()) << pkg.error

std::string Field(const fs::path& deb, const std::string& field) {
    auto r = Shell("dpkg-deb -f '" + deb.string() + "' " + field);
    return r.status == 0 ? r.out : std::string();
}
}  // namespace

// The program and its assets are two packages: the program for this architecture, the assets for
// all, each with its copyright, changelog and a description of its own.
TEST(Package, ProgramAndArchitectureIndependentDataAreSeparatePackages) {
    REQUIRE_PACKAGES();
    const std::string arch = Shell("dpkg --print-architecture").out;
    EXPECT_EQ(Field(pkg.program, "Package"), "vexar-raid\n");
    EXPECT_EQ(Field(pkg.program, "Architecture"), arch);
    EXPECT_EQ(Field(pkg.data, "Package"), "vexar-raid-data\n");
    EXPECT_EQ(Field(pkg.data, "Architecture"), "all\n");
    const std::string version = Field(pkg.program, "Version");
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(Field(pkg.data, "Version"), version);
    const std::string depends = Field(pkg.program, "Depends");
    EXPECT_TRUE(Has(depends, "vexar-raid-data (= " + version.substr(0, version.size() - 1) + ")")) << depends;
    EXPECT_TRUE(Has(depends, "libsdl2")) << depends;
    EXPECT_TRUE(Has(depends, "fonts-league-spartan")) << depends;
    for (const fs::path& deb : {pkg.program, pkg.data}) {
        EXPECT_TRUE(Has(Field(deb, "Maintainer"), "<maintainers@vexar-raid.org>"));
        // A summary line, then an extended description of at least two lines.
        const std::string description = Field(deb, "Description");
        EXPECT_GE(std::count(description.begin(), description.end(), '\n'), 3) << description;
    }
    EXPECT_NE(Field(pkg.program, "Description"), Field(pkg.data, "Description"));

    const auto programFiles = Shell("dpkg-deb -c '" + pkg.program.string() + "'").out;
    const auto dataFiles = Shell("dpkg-deb -c '" + pkg.data.string() + "'").out;
    for (const char* f :
         {"./usr/games/vexar-raid", "./usr/share/applications/vexar-raid.desktop",
          "./usr/share/metainfo/org.vexar_raid.VexarRaid.metainfo.xml", "./usr/share/man/man6/vexar-raid.6.gz",
          "./usr/share/doc/vexar-raid/copyright", "./usr/share/doc/vexar-raid/changelog.Debian.gz"})
        EXPECT_TRUE(Has(programFiles, f)) << f << " missing from vexar-raid";
    for (const char* f :
         {"./usr/share/games/vexar-raid/Sprites/ships/ship0.svg", "./usr/share/games/vexar-raid/Maps/",
          "./usr/share/icons/hicolor/scalable/apps/vexar-raid.svg", "./usr/share/doc/vexar-raid-data/copyright",
          "./usr/share/games/vexar-raid/Locale/de.mo", "./usr/share/games/vexar-raid/Locale/vi.mo",
          "./usr/share/games/vexar-raid/RasterCache/", "./usr/share/doc/vexar-raid-data/changelog.Debian.gz"})
        EXPECT_TRUE(Has(dataFiles, f)) << f << " missing from vexar-raid-data";
    EXPECT_FALSE(Has(programFiles, "/usr/share/games/")) << "assets belong to vexar-raid-data";
    EXPECT_FALSE(Has(dataFiles, "/usr/games/")) << "the program belongs to vexar-raid";

    // The copyright file is machine-readable and names the licence in full.
    const std::string copyright = Slurp(pkg.root / "usr/share/doc/vexar-raid/copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/", 0), 0u);
    EXPECT_TRUE(Has(copyright, "License: Expat\n Permission is hereby granted")) << copyright;
}

// Every hicolor size is a PNG of exactly that size, beside the SVG; the installed metainfo passes
// AppStream's validator offline and the desktop entry starts the installed program.
TEST(Package, IconsMetainfoAndDesktopEntry) {
    REQUIRE_PACKAGES();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const fs::path png = pkg.root / "usr/share/icons/hicolor" / dim / "apps/vexar-raid.png";
        SDL_Surface* s = IMG_Load(png.c_str());
        ASSERT_NE(s, nullptr) << png << ": " << IMG_GetError();
        EXPECT_EQ(s->w, size) << png;
        EXPECT_EQ(s->h, size) << png;
        SDL_FreeSurface(s);
    }
    const std::string desktop = Slurp(pkg.root / "usr/share/applications/vexar-raid.desktop");
    EXPECT_TRUE(Has(desktop, "Exec=vexar-raid"));
    EXPECT_TRUE(Has(desktop, "Icon=vexar-raid"));
    // Each language's name and summary, in the desktop entry and the metainfo.
    for (const char* lang : {"de", "vi"}) {
        EXPECT_TRUE(Has(desktop, std::string("Name[") + lang + "]=")) << lang;
        EXPECT_TRUE(Has(desktop, std::string("Comment[") + lang + "]=")) << lang;
    }
    const std::string metainfo = Slurp(pkg.root / "usr/share/metainfo/org.vexar_raid.VexarRaid.metainfo.xml");
    EXPECT_TRUE(Has(metainfo, "<launchable type=\"desktop-id\">vexar-raid.desktop</launchable>"));
    EXPECT_TRUE(Has(metainfo, "<caption>"));
    for (const char* lang : {"de", "vi"})
        EXPECT_TRUE(Has(metainfo, std::string("<summary xml:lang=\"") + lang + "\">")) << lang;
    EXPECT_TRUE(Has(metainfo, "<content_rating type=\"oars-1.1\">"));
    if (Shell("command -v appstreamcli").status != 0) GTEST_SKIP() << "appstreamcli not installed";
    const auto valid = Shell("appstreamcli validate --no-net --explain '" +
                             (pkg.root / "usr/share/metainfo/org.vexar_raid.VexarRaid.metainfo.xml").string() + "'");
    EXPECT_EQ(valid.status, 0) << valid.out;
}

// lintian, as a Debian packager runs it, finds no error and no warning in either package (its
// overrides shipped in the packages say why each remaining tag is a false positive).
TEST(Package, LintianFindsNoErrorOrWarning) {
    REQUIRE_PACKAGES();
    if (Shell("command -v lintian").status != 0) GTEST_SKIP() << "lintian not installed";
    const auto lint = Shell("lintian --fail-on error,warning -I -E --pedantic '" + pkg.program.string() + "' '" +
                            pkg.data.string() + "'");
    EXPECT_EQ(lint.status, 0) << lint.out;
    std::istringstream lines(lint.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
}

// The installed program is stripped and, in a hardened build, a position-independent executable
// bound at start with fortified libc calls.
TEST(Package, ProgramIsStrippedAndHardened) {
    REQUIRE_PACKAGES();
    const fs::path program = pkg.root / "usr/games/vexar-raid";
    const auto sections = Shell("readelf -S -W '" + program.string() + "'");
    ASSERT_EQ(sections.status, 0) << sections.out;
    EXPECT_FALSE(Has(sections.out, ".symtab")) << "not stripped";
    EXPECT_FALSE(Has(sections.out, ".debug_")) << "not stripped";
#if defined(_FORTIFY_SOURCE)
    const auto dynamic = Shell("readelf -d -W '" + program.string() + "'").out;
    EXPECT_TRUE(Has(dynamic, "BIND_NOW")) << dynamic;
    EXPECT_TRUE(Has(dynamic, "PIE")) << dynamic;
    EXPECT_TRUE(Has(Shell("readelf --dyn-syms -W '" + program.string() + "'").out, "_chk@"))
        << "no fortified libc call";
    EXPECT_TRUE(Has(Shell("readelf -l -W '" + program.string() + "'").out, "GNU_RELRO"));
#endif
}

// The manual page reads without a warning from man and documents what a player looks for.
TEST(Package, ManualPage) {
    REQUIRE_PACKAGES();
    if (Shell("command -v man").status != 0) GTEST_SKIP() << "man not installed";
    const fs::path page = pkg.root / "usr/share/man/man6/vexar-raid.6.gz";
    const auto text = Shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '" + page.string() + "' | col -b");
    ASSERT_EQ(text.status, 0) << text.out;
    for (const char* part : {"OPTIONS", "CONTROLS", "FILES", "EXIT STATUS", "--fullscreen", "--windowed", "--mute",
                             "--data-dir", "Launch a rocket", "$XDG_STATE_HOME/vexar-raid/"})
        EXPECT_TRUE(Has(text.out, part)) << part << " missing from the manual page:\n" << text.out;
    EXPECT_FALSE(Has(text.out, "warning")) << text.out;
}

// From an unrelated directory, no --assets, no --data-dir: the installed program finds the assets
// of the data package and keeps the player's data in the user's data directory.
TEST(Package, InstalledProgramRunsFromAnyDirectoryWithItsOwnAssets) {
    REQUIRE_PACKAGES();
    const fs::path shot = pkg.dir / "shot.png";
    const auto run =
        Shell("cd / && env HOME='" + (pkg.dir / "home").string() + "' XDG_DATA_HOME='" + (pkg.dir / "xdg").string() +
              "' XDG_STATE_HOME='" + (pkg.dir / "state").string() +
              "' XDG_CACHE_HOME='" + (pkg.dir / "cache").string() + "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + (pkg.root / "usr/games/vexar-raid").string() +
              "' --headless --play-level 1 --frames 240 --screenshot '" + shot.string() + "' </dev/null");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string assets = fs::weakly_canonical(pkg.root / "usr/share/games/vexar-raid").string();
    EXPECT_TRUE(Has(run.out, "assets: " + assets)) << "expected the installed assets; log:\n" << run.out;
    EXPECT_TRUE(fs::exists(pkg.dir / "xdg" / "Vexar" / "VexarRaid" / "prefs.db"));
    EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 10000u);
    // Every sprite of level 1 came rasterised with the data: none was rasterised for this player.
    std::error_code ec;
    EXPECT_TRUE(!fs::exists(pkg.dir / "cache" / "vexar-raid") || fs::is_empty(pkg.dir / "cache" / "vexar-raid", ec));
}
