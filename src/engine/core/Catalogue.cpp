/*
 * Holds the game's translations and turns English texts into what is shown. Parse reads the tables
 * of a .mo file into a Catalogue, giving up at the first thing that does not fit, and Use installs
 * the result in one static Active record. Translate looks texts up there and falls back to the
 * English msgid, while Format fills placeholders and can send their values through Translate and
 * Upper. Use and UseEnglish raise the generation, the sign that texts looked up earlier may be out
 * of date.
 */
#include "engine/core/Catalogue.h"

#include <cctype>

namespace engine {

namespace {

// The state behind the static methods. While english is true the catalogue is empty and Translate
// skips the lookup.
struct Active {
    std::string language = "en";
    Catalogue catalogue;
    bool english = true;
    unsigned generation = 1;
};
Active& A() {
    static Active a;
    return a;
}

constexpr uint32_t kMagic = 0x950412deu;
// What the first four bytes give, read lowest byte first, when the file was written in the
// opposite byte order.
constexpr uint32_t kMagicSwapped = 0xde120495u;

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The cast matters because isalnum is undefined for a negative char, which a UTF-8 byte can be.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The placeholder starting at pattern[i] ("{name}"): its length, or 0 when there is none.
size_t PlaceholderAt(std::string_view pattern, size_t i) {
    if (pattern[i] != '{') return 0;
    size_t j = i + 1;
    while (j < pattern.size() && IsNameChar(pattern[j])) ++j;
    // An empty name, a missing brace or another character in the name makes it plain text: "{}"
    // and "{a b}" give 0, while "{level}" at 0 stops with j at 6 and gives 7.
    if (j == i + 1 || j >= pattern.size() || pattern[j] != '}') return 0;
    return j - i + 1;
}

}  // namespace

std::optional<Catalogue> Catalogue::Parse(std::span<const uint8_t> bytes, std::string* error) {
    bool swapped = false;
    // Offsets are 64-bit, so the bounds check cannot wrap round for values near the 32-bit limit.
    auto word = [&](uint64_t at, uint32_t& out) {
        if (at + 4 > bytes.size()) return false;
        uint32_t v = static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
                     static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
        if (swapped) v = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
        out = v;
        return true;
    };
    uint32_t magic = 0;
    // The magic is read while swapped is still false, so its own order tells whether the later
    // words must be turned round.
    if (!word(0, magic) || (magic != kMagic && magic != kMagicSwapped)) {
        Fail(error, "not a message catalogue (no .mo magic number)");
        return std::nullopt;
    }
    swapped = magic == kMagicSwapped;
    uint32_t revision = 0, count = 0, originals = 0, translations = 0;
    if (!word(4, revision) || !word(8, count) || !word(12, originals) || !word(16, translations)) {
        Fail(error, "the header is cut short");
        return std::nullopt;
    }
    if ((revision >> 16) > 1) {
        Fail(error, "unknown format revision " + std::to_string(revision >> 16));
        return std::nullopt;
    }
    // Each entry's table row is 8 bytes; a count the file cannot hold is refused before reading.
    if (static_cast<uint64_t>(count) * 8 > bytes.size()) {
        Fail(error, "the header claims " + std::to_string(count) + " messages, more than the file holds");
        return std::nullopt;
    }
    auto string = [&](uint32_t table, uint32_t i, std::string_view& out, const char* what) {
        uint32_t len = 0, at = 0;
        // A row is the text's length followed by its offset: with a table at 28, row 2 starts at
        // 44 and its offset is at 48.
        const uint64_t row = static_cast<uint64_t>(table) + static_cast<uint64_t>(i) * 8;
        if (!word(row, len) || !word(row + 4, at))
            return Fail(error, std::string(what) + " table row " + std::to_string(i) + " lies outside the file");
        // The string and its terminating NUL must lie inside the file.
        if (static_cast<uint64_t>(at) + len + 1 > bytes.size())
            return Fail(error, std::string(what) + " " + std::to_string(i) + " lies outside the file");
        out = std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, len);
        return true;
    };
    Catalogue c;
    for (uint32_t i = 0; i < count; ++i) {
        std::string_view id, str;
        if (!string(originals, i, id, "message") || !string(translations, i, str, "translation")) return std::nullopt;
        if (id.empty()) {
            // The header entry: the texts must be UTF-8, which is what the fonts are given.
            const size_t cs = str.find("charset=");
            if (cs != std::string_view::npos) {
                // With no delimiter after it the charset runs to the end of the text, as substr
                // clamps the oversized count.
                std::string charset(str.substr(cs + 8, str.find_first_of(" \n;", cs + 8) - (cs + 8)));
                for (char& ch : charset) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                if (charset != "utf-8") {
                    Fail(error, "the texts are in " + charset + ", not UTF-8");
                    return std::nullopt;
                }
            }
            continue;
        }
        // A plural entry holds "singular\0plural" and its forms "one\0other": the singular's
        // first form is what a label shows.
        id = id.substr(0, id.find('\0'));
        str = str.substr(0, str.find('\0'));
        // An empty translation is left out, so Translate falls back to the English. Among entries
        // with the same singular, the last one with a text wins.
        if (!str.empty()) c.entries_.insert_or_assign(std::string(id), std::string(str));
    }
    return c;
}

std::string_view Catalogue::Find(std::string_view msgid) const {
    auto it = entries_.find(msgid);
    return it == entries_.end() ? std::string_view() : std::string_view(it->second);
}

void Catalogue::Use(std::string language, Catalogue catalogue) {
    Active& a = A();
    a.language = std::move(language);
    a.catalogue = std::move(catalogue);
    a.english = false;
    ++a.generation;
}

void Catalogue::UseEnglish() {
    Active& a = A();
    a.language = "en";
    a.catalogue = Catalogue();
    a.english = true;
    ++a.generation;
}

const std::string& Catalogue::language() { return A().language; }
unsigned Catalogue::generation() { return A().generation; }

// The view points into msgid or into the active catalogue, so a later Use or UseEnglish
// invalidates a translation still held.
std::string_view Catalogue::Translate(std::string_view msgid) {
    const Active& a = A();
    if (a.english) return msgid;
    std::string_view t = a.catalogue.Find(msgid);
    return t.empty() ? msgid : t;
}

std::string Catalogue::Format(std::string_view pattern, const Args& args, bool translateValues) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size();) {
        if (size_t n = PlaceholderAt(pattern, i)) {
            std::string_view name = pattern.substr(i + 1, n - 2);
            // The search does not stop at a match, so the last argument with this name wins.
            const Arg* value = nullptr;
            for (const Arg& a : args)
                if (a.name == name) value = &a;
            if (value) {
                // Translation comes before capitals, because the catalogue is keyed by the text as
                // written.
                std::string_view v = translateValues && value->translate ? Translate(value->value) : std::string_view(value->value);
                out += value->upper ? Upper(v) : std::string(v);
            }
            else
                out.append(pattern.substr(i, n));
            // An inserted value is not scanned again, so braces inside it stay as they are.
            i += n;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

namespace {
char32_t UpperOf(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    // 0xff is left alone too: its capital is 0x178, not the code 0x20 below.
    if ((c >= 0xe0 && c <= 0xfe && c != 0xf7)) return c - 0x20;  // Latin-1 (not the division sign)
    if (c >= 0x100 && c <= 0x17f && c != 0x138 && c != 0x149 && c != 0x17f) {
        // Latin Extended-A pairs capital then small, except 0x139-0x148 and 0x179-0x17e, small at odd.
        const bool oddSmall = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e);
        // In the two exceptional ranges the even code is the small one: 0x13a becomes 0x139, while
        // elsewhere 0x101 becomes 0x100.
        return oddSmall ? ((c & 1) == 0 ? c - 1 : c) : ((c & 1) == 1 ? c - 1 : c);
    }
    if (c == 0x1a1 || c == 0x1b0) return c == 0x1a1 ? 0x1a0 : 0x1af;  // ơ ư
    if (c >= 0x1ea0 && c <= 0x1ef9 && (c & 1) == 1) return c - 1;   // Vietnamese letters with two marks
    return c;
}
}  // namespace

std::string Catalogue::Upper(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 0xc3 >> 5 is 6, so two bytes. A stray
        // continuation byte counts as one.
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (i + n > s.size()) {
            out.append(s.substr(i));
            break;
        }
        // The mask keeps the lead byte's payload bits: 0x1f for two bytes, 0x0f for three, 0x07
        // for four.
        char32_t c = n == 1 ? b : b & (0x7f >> n);
        for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        const char32_t u = UpperOf(c);
        // Capital and small letters of these ranges take as many bytes.
        if (u == c) {
            out.append(s.substr(i, n));
        } else if (n == 1) {
            out += static_cast<char>(u);
        } else if (n == 2) {
            // For example, c3 a9 decodes to 0xe9, becomes 0xc9 and is written as c3 89.
            out += static_cast<char>(0xc0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3f));
        } else {
            // Three bytes are enough here: UpperOf changes no code above 0x1ef9, so well-formed
            // four-byte characters are copied above.
            out += static_cast<char>(0xe0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (u & 0x3f));
        }
        i += n;
    }
    return out;
}

std::vector<std::string> Catalogue::Placeholders(std::string_view pattern) {
    std::vector<std::string> names;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (size_t n = PlaceholderAt(pattern, i)) {
            names.emplace_back(pattern.substr(i + 1, n - 2));
            // The loop's own ++i adds the last step past the closing brace. Repeated names are
            // listed each time.
            i += n - 1;
        }
    return names;
}

}  // namespace engine
