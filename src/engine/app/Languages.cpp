/*
 * Chooses the language and loads its texts. A code comes from the stored preference or else from
 * the locale variables, and both are checked against one fixed table. Use then looks for that
 * code's .mo file folder by folder, parses it and hands it to Catalogue. The list of added folders
 * is shared for the whole run, so a folder has to be added before the Use that should search it.
 */
#include "engine/app/Languages.h"

#include <cstdlib>
#include <spdlog/spdlog.h>

#include "engine/core/Catalogue.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr Languages::Info kLanguages[] = {{"en", "English"}, {"de", "Deutsch"}, {"vi", "Tiếng Việt"}};
constexpr const char* kPrefKey = "language";

// Built on the first call, so a folder can be added even while other globals are still being
// initialised.
std::vector<fs::path>& AddedDirs() {
    static std::vector<fs::path> dirs;
    return dirs;
}

}  // namespace

std::span<const Languages::Info> Languages::Available() { return kLanguages; }

const Languages::Info* Languages::Find(std::string_view code) {
    for (const Info& l : kLanguages)
        if (l.code == code) return &l;
    return nullptr;
}

std::string_view Languages::Match(std::string_view localeName) {
    // language[_territory][.codeset][@modifier]
    std::string_view lang = localeName.substr(0, localeName.find_first_of("_.@"));
    // "de_AT.UTF-8" is cut at "_" to "de"; "vi" has no separator and stays whole. The comparison
    // is exact, so "DE" finds nothing. The view returned points into the table, not into
    // localeName.
    const Info* l = Find(lang);
    return l ? l->code : std::string_view();
}

std::string Languages::FromEnvironment(const Getenv& getenv) {
    auto get = [&](const char* name) -> std::string_view {
        const char* v = getenv ? getenv(name) : std::getenv(name);
        return v ? std::string_view(v) : std::string_view();
    };
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (std::string_view v = get(name); !v.empty()) {
            locale = v;
            break;
        }
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "en";
    std::string_view list = get("LANGUAGE");
    // With "fr:de", "fr" matches nothing, the list shrinks to "de", and that is returned. Empty
    // entries match nothing either, and the last entry empties the list to end the loop.
    while (!list.empty()) {
        const size_t colon = list.find(':');
        if (std::string_view code = Match(list.substr(0, colon)); !code.empty()) return std::string(code);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    std::string_view code = Match(locale);
    return code.empty() ? "en" : std::string(code);
}

std::string Languages::Stored() {
    std::string code = Prefs::Get().GetString(kPrefKey);
    // A stored code that is not in the table counts as no choice, so Preferred falls back to the
    // environment.
    return Find(code) ? code : std::string();
}

void Languages::Store(std::string_view code) { Prefs::Get().SetString(kPrefKey, code); }

std::string Languages::Preferred() {
    std::string code = Stored();
    return code.empty() ? FromEnvironment() : code;
}

void Languages::AddCatalogueDir(fs::path dir) { AddedDirs().push_back(std::move(dir)); }

std::vector<fs::path> Languages::CatalogueDirs() {
    // Works on a copy, so repeated calls do not pile the assets folder onto the shared list.
    std::vector<fs::path> dirs = AddedDirs();
    if (!Resources::root().empty()) dirs.push_back(Resources::root() / "Locale");
    return dirs;
}

bool Languages::Use(std::string_view code, std::string* error) {
    auto fail = [&](std::string why) {
        // A failed switch also drops the language used before, so the texts end up in English.
        Catalogue::UseEnglish();
        if (error) *error = std::move(why);
        return false;
    };
    if (code == "en") {
        Catalogue::UseEnglish();
        return true;
    }
    if (!Find(code)) return fail("no language \"" + std::string(code) + "\" (English, German and Vietnamese are: en, de, vi)");
    const std::string file = std::string(code) + ".mo";
    for (const fs::path& dir : CatalogueDirs()) {
        std::error_code ec;
        const fs::path path = dir / file;
        // Only an absent file moves on to the next folder; one that is found but cannot be read or
        // parsed ends the search with its error.
        if (!fs::is_regular_file(path, ec)) continue;
        std::string err;
        auto bytes = Resources::LoadBytes(path.string(), &err);
        if (!bytes) return fail(path.string() + ": " + err);
        auto catalogue = Catalogue::Parse(*bytes, &err);
        if (!catalogue) return fail(path.string() + ": " + err);
        spdlog::debug("language: {} ({} texts from {})", code, catalogue->size(), path.string());
        Catalogue::Use(std::string(code), std::move(*catalogue));
        return true;
    }
    std::string where;
    for (const fs::path& dir : CatalogueDirs()) where += (where.empty() ? "" : ", ") + dir.string();
    return fail("no catalogue " + file + " in " + (where.empty() ? std::string("any folder") : where));
}

}  // namespace engine
