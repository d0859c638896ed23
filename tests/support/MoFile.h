/*
 * Lays out one byte vector as seven header words, a length-and-offset table for the msgids,
 * another for the msgstrs, then the strings in that same order.
 */
#pragma once
// Writes a gettext message catalogue (.mo) as msgfmt lays it out, for tests of its readers.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace motest {

using Entries = std::vector<std::pair<std::string, std::string>>;  // msgid, msgstr (sorted by msgid)

inline std::vector<uint8_t> MoFile(const Entries& entries, bool bigEndian = false,
                                   std::string header = "Content-Type: text/plain; charset=UTF-8\n") {
    Entries all = entries;
    // The header is the entry with the empty msgid, which sorts before any other, so putting it
    // first keeps sorted entries sorted.
    all.insert(all.begin(), {"", std::move(header)});
    const uint32_t n = static_cast<uint32_t>(all.size());
    // The header is 7 * 4 = 28 bytes and a table row 8: with one entry n is 2, so translations
    // start at 44 and strings at 60.
    const uint32_t originals = 28, translations = originals + 8 * n;
    std::vector<uint8_t> out;
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (bigEndian ? 24 - 8 * i : 8 * i)));
    };
    put(0x950412deu);
    put(0);
    put(n);
    put(originals);
    put(translations);
    put(0);  // no hash table
    put(0);
    uint32_t at = translations + 8 * n;
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& e : all) {
            const std::string& s = pass == 0 ? e.first : e.second;
            put(static_cast<uint32_t>(s.size()));
            put(at);
            // The extra byte is the terminating NUL, which the stored length leaves out.
            at += static_cast<uint32_t>(s.size()) + 1;
        }
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& e : all) {
            const std::string& s = pass == 0 ? e.first : e.second;
            out.insert(out.end(), s.begin(), s.end());
            out.push_back(0);
        }
    return out;
}

}  // namespace motest
