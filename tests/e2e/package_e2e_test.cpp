/*
 * Builds the Debian package from the build tree, checks its file list and dependencies, then
 * unpacks it and runs the program from there. Tool output goes to files in one scratch directory,
 * where later checks read it. Steps that the rest depends on use ASSERT, so a failure ends the
 * test at its cause.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "E2eSupport.h"

namespace fs = std::filesystem;

namespace {
// Returns the exit status, or -1 when the shell did not exit normally, so comparing with 0 covers
// both.
int Sh(const std::string& cmd) {
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}
// A file that cannot be opened gives an empty string, so searches in it fail as ordinary checks.
std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
}  // namespace

// The Debian package of this build, unpacked into a scratch root: the installed program finds
// its assets from where it is installed, whatever the working directory, and keeps the player's
// data in the user's data directory.
TEST(Package, InstalledProgramRunsFromAnyDirectoryWithItsOwnAssets) {
    if (Sh("command -v cpack >/dev/null && command -v dpkg-deb >/dev/null") != 0)
        GTEST_SKIP() << "cpack or dpkg-deb not installed";
    const fs::path build = fs::path(VEXAR_BINARY).parent_path();
    const fs::path dir = e2e::TempDir("package");
    // cpack looks for its configuration in the working directory, hence the cd; -B puts the
    // package outside the build tree.
    ASSERT_EQ(Sh("cd '" + build.string() + "' && cpack -G DEB -B '" + (dir / "pkg").string() + "' > '" +
                 (dir / "cpack.log").string() + "' 2>&1"),
              0)
        << Slurp(dir / "cpack.log");
    fs::path deb;
    for (auto& e : fs::directory_iterator(dir / "pkg"))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << "no .deb in " << (dir / "pkg");

    ASSERT_EQ(Sh("dpkg-deb -c '" + deb.string() + "' > '" + (dir / "contents").string() + "'"), 0);
    const std::string contents = Slurp(dir / "contents");
    // dpkg-deb lists paths with a leading ./ and ends directories with a slash, as in Maps/.
    for (const char* f : {"./usr/games/vexar-raid", "./usr/share/applications/vexar-raid.desktop",
                          "./usr/share/icons/hicolor/scalable/apps/vexar-raid.svg",
                          "./usr/share/games/vexar-raid/Sprites/ships/ship0.svg",
                          "./usr/share/games/vexar-raid/Maps/"})
        EXPECT_NE(contents.find(f), std::string::npos) << f << " missing from the package";
    ASSERT_EQ(Sh("dpkg-deb -f '" + deb.string() + "' Depends > '" + (dir / "depends").string() + "'"), 0);
    EXPECT_NE(Slurp(dir / "depends").find("libsdl2"), std::string::npos);

    const fs::path root = dir / "root";
    // Extracting with -x installs nothing on the machine and runs no package scripts.
    ASSERT_EQ(Sh("dpkg-deb -x '" + deb.string() + "' '" + root.string() + "'"), 0);
    const std::string desktop = Slurp(root / "usr/share/applications/vexar-raid.desktop");
    EXPECT_NE(desktop.find("Exec=vexar-raid"), std::string::npos);
    EXPECT_NE(desktop.find("Icon=vexar-raid"), std::string::npos);

    // From an unrelated directory, no --assets, no --data-dir: the user's data directory.
    const fs::path shot = dir / "shot.png";
    // HOME and XDG_DATA_HOME point into the scratch directory to keep the run away from the real
    // user's data. Only stderr reaches the log, so the assets line has to be printed there.
    const int rc = Sh("cd / && env HOME='" + (dir / "home").string() + "' XDG_DATA_HOME='" + (dir / "xdg").string() +
                      "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + (root / "usr/games/vexar-raid").string() +
                      "' --headless --play-level 1 --frames 240 --screenshot '" + shot.string() + "' 2> '" +
                      (dir / "run.log").string() + "' </dev/null");
    const std::string log = Slurp(dir / "run.log");
    ASSERT_EQ(rc, 0) << log;
    const std::string assets = fs::weakly_canonical(root / "usr/share/games/vexar-raid").string();
    EXPECT_NE(log.find("assets: " + assets), std::string::npos) << "expected the installed assets; log:\n" << log;
    EXPECT_TRUE(fs::exists(dir / "xdg" / "Vexar" / "VexarRaid" / "prefs.db"));
    // A missing picture counts as size 0, because file_size would throw.
    EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 10000u);
    fs::remove_all(dir);
}
