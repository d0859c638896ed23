#pragma once
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The languages the game speaks, which one is in use, and where their catalogues are found:
// <assets>/Locale/<code>.mo as installed, or Locale/ beside the program in a build tree.
class Languages {
public:
    struct Info {
        std::string_view code;  // "de"
        std::string_view name;  // in its own language: "Deutsch"
    };
    static std::span<const Info> Available();  // English first
    static const Info* Find(std::string_view code);

    // The language a locale name ("de_AT.UTF-8", "vi", "C") asks for; empty when it is none of ours.
    static std::string_view Match(std::string_view localeName);
    // The language the system's locale asks for, read as gettext reads it: LC_ALL, then
    // LC_MESSAGES, then LANG name the locale; LANGUAGE, a list such as "vi:de", comes first
    // unless that locale is "C". English when none of ours is asked for.
    using Getenv = std::function<const char*(const char*)>;
    static std::string FromEnvironment(const Getenv& getenv = {});

    // The player's choice in the preference store ("" when none: follow the system).
    static std::string Stored();
    static void Store(std::string_view code);
    // The stored choice, else the system's.
    static std::string Preferred();

    // Puts a language's catalogue in use ("en": the texts as written). On failure (no such
    // language, a missing or broken catalogue) English is used and *error names what and where.
    static bool Use(std::string_view code, std::string* error = nullptr);

    // Where catalogues are looked for, first match wins: each added folder, then <assets>/Locale.
    static void AddCatalogueDir(std::filesystem::path dir);
    static std::vector<std::filesystem::path> CatalogueDirs();
};

}  // namespace engine
