#include "net/ValidName.h"

#include <cstdint>

namespace net {

namespace {

// The next code point of well-formed UTF-8 (no overlong forms, no surrogates), or -1.
long NextCodePoint(std::string_view s, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(at);
    int extra;
    long cp;
    if (c < 0x80) {
        ++at;
        return c;
    } else if (c >= 0xc2 && c <= 0xdf) {
        extra = 1, cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        extra = 2, cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        extra = 3, cp = c & 0x07;
    } else {
        return -1;
    }
    if (at + extra >= s.size()) return -1;
    for (int i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return -1;
        cp = cp << 6 | (byte(at + i) & 0x3f);
    }
    static constexpr long kMinOf[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinOf[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return -1;
    at += extra + 1;
    return cp;
}

// Letters of the scripts players write names in (the blocks' letters, without their signs and
// punctuation).
bool IsLetter(long cp) {
    struct Range {
        long lo, hi;
    };
    static constexpr Range kLetters[] = {
        {'A', 'Z'},       {'a', 'z'},       {0xc0, 0xd6},     {0xd8, 0xf6},     {0xf8, 0x24f},    // Latin
        {0x386, 0x386},   {0x388, 0x3ff},                                                         // Greek
        {0x400, 0x481},   {0x48a, 0x52f},                                                         // Cyrillic
        {0x531, 0x556},   {0x561, 0x587},                                                         // Armenian
        {0x5d0, 0x5ea},   {0x620, 0x64a},                                                         // Hebrew, Arabic
        {0x904, 0x939},   {0xe01, 0xe30},                                                         // Devanagari, Thai
        {0x10a0, 0x10ff}, {0x1e00, 0x1eff},                                                       // Georgian, Latin (Vietnamese)
        {0x3041, 0x3096}, {0x30a1, 0x30fa}, {0x3400, 0x4dbf}, {0x4e00, 0x9fff}, {0xac00, 0xd7a3},  // CJK, Hangul
    };
    for (const Range& r : kLetters)
        if (cp >= r.lo && cp <= r.hi) return cp != 0xd7 && cp != 0xf7;
    return false;
}

bool IsDigit(long cp) { return cp >= '0' && cp <= '9'; }

}  // namespace

std::string NameFault(std::string_view name) {
    int count = 0;
    std::size_t at = 0;
    while (at < name.size()) {
        const long cp = NextCodePoint(name, at);
        if (cp < 0) return "the name is not valid UTF-8 text";
        if (!IsLetter(cp) && !IsDigit(cp) && cp != ' ' && cp != '-' && cp != '_')
            return "a name holds letters, digits, spaces, '-' and '_' only";
        ++count;
    }
    if (count < kNameMin || count > kNameMax)
        return "a name is " + std::to_string(kNameMin) + " to " + std::to_string(kNameMax) + " characters long";
    if (name.front() == ' ' || name.back() == ' ') return "a name neither starts nor ends with a space";
    return {};
}

}  // namespace net
