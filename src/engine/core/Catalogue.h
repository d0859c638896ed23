#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Marks an English text for the message extraction (xgettext -kN_) where it is written; the
// labels look it up when they draw it.
#define N_(text) text

namespace engine {

// A language's translations of the English texts, read from a gettext message catalogue (.mo).
// One catalogue is in use at a time; every label shows its text through it, so switching the
// language changes what every label shows from the next frame on.
class Catalogue {
public:
    // A placeholder's value in a text such as "LEVEL {level}": {"level", "5"}. A value that is
    // itself one of the game's texts ("FULL") is marked to be translated too; numbers and names
    // never are.
    struct Arg {
        std::string name;
        std::string value;
        bool translate = false;
        bool upper = false;  // shown in capitals
        bool operator==(const Arg&) const = default;
    };
    using Args = std::vector<Arg>;

    // The catalogue in a .mo file's bytes (either byte order, UTF-8). nullopt with the reason in
    // *error when the bytes are not one.
    static std::optional<Catalogue> Parse(std::span<const uint8_t> bytes, std::string* error = nullptr);

    // The translation of msgid; empty when the catalogue has none (untranslated entries count as none).
    std::string_view Find(std::string_view msgid) const;
    size_t size() const { return entries_.size(); }
    const std::map<std::string, std::string, std::less<>>& entries() const { return entries_; }

    // The catalogue in use and its language code ("en" with no catalogue: the texts as written).
    static void Use(std::string language, Catalogue catalogue);
    static void UseEnglish();
    static const std::string& language();
    // Counts the changes of the catalogue in use, so labels know when to look their text up again.
    static unsigned generation();
    // msgid's translation in the catalogue in use, else msgid itself.
    static std::string_view Translate(std::string_view msgid);

    // The pattern with each "{name}" replaced by its value (translated when marked and
    // `translateValues`); a placeholder with no value stays as written, so a translator's slip
    // shows instead of vanishing.
    static std::string Format(std::string_view pattern, const Args& args, bool translateValues = false);
    // The text in capitals: ASCII and the accented Latin letters of the languages the game speaks.
    static std::string Upper(std::string_view utf8);
    // The placeholder names of a pattern, in order of appearance.
    static std::vector<std::string> Placeholders(std::string_view pattern);

private:
    std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace engine
