/*
 * Checks reading of gettext .mo catalogues and the filling of {name} patterns. The files are built
 * in memory by motest::MoFile, and for the refusals single header or table fields of a good file
 * are overwritten. The active language is shared by the whole process: the last test installs a
 * catalogue with Use, and must return to English when done.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../support/MoFile.h"
#include "engine/core/Catalogue.h"

using engine::Catalogue;

namespace {

// Overwrites four bytes in place, lowest first, to match the little-endian files that MoFile
// builds by default. at + 4 must lie within the vector, as nothing is checked.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(CatalogueTest, ReadsTranslationsInEitherByteOrder) {
    // The plural strings hold a NUL between their forms, so their lengths are given in bytes; a
    // plain literal would end at the NUL. The ü takes two bytes, so Münze, NUL and Münzen make 6 +
    // 1 + 7 = 14.
    const motest::Entries entries = {{"BUY", "KAUFEN"},
                                     {"LEVEL {level}", "STUFE {level}"},
                                     {"PLAY", ""},  // untranslated
                                     {std::string("coin\0coins", 10), std::string("Münze\0Münzen", 14)}};
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        std::string err;
        auto c = Catalogue::Parse(motest::MoFile(entries, big), &err);
        ASSERT_TRUE(c) << err;
        EXPECT_EQ(c->Find("BUY"), "KAUFEN");
        EXPECT_EQ(c->Find("LEVEL {level}"), "STUFE {level}");
        EXPECT_EQ(c->Find("PLAY"), "");  // left for English
        EXPECT_EQ(c->Find("coin"), "Münze");  // a plural entry gives its singular
        EXPECT_EQ(c->Find("SELL"), "");
        // Four entries went in, but the untranslated PLAY is not counted.
        EXPECT_EQ(c->size(), 3u);
    }
}

TEST(CatalogueTest, BrokenFilesAreRefusedWithTheirFault) {
    const auto good = motest::MoFile({{"BUY", "KAUFEN"}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* fault;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "no .mo magic"});
    cases.push_back({"a text file", {'m', 's', 'g', 'i', 'd', ' ', '"', '"'}, "no .mo magic"});
    // The header is 28 bytes long. Ten of them keep the magic whole, so the fault must be the
    // length.
    cases.push_back({"cut in the header", {good.begin(), good.begin() + 10}, "cut short"});
    auto huge = good;
    // Table entries are 8 bytes each, and 0x40000000 * 8 wraps to 0 in 32 bits, so a check done in
    // that width would let this count through.
    Put32(huge, 8, 0x40000000u);
    cases.push_back({"count beyond the file", huge, "more than the file holds"});
    auto table = good;
    // An offset so near the 32-bit limit that adding 16 wraps to 0, which would look like a place
    // inside the file.
    Put32(table, 12, 0xfffffff0u);
    cases.push_back({"table outside the file", table, "outside the file"});
    auto text = good;
    // The table of originals starts at byte 28, right after the header. Each entry is a length and
    // then an offset, 4 bytes each, so the second entry begins at 36 and its offset field at 40.
    Put32(text, 28 + 8 + 4, 0xffffff00u);  // the second message's offset
    cases.push_back({"message outside the file", text, "outside the file"});
    auto longer = good;
    Put32(longer, 28 + 8, 0xffffffffu);  // the second message's length
    cases.push_back({"message length past the end", longer, "outside the file"});
    auto revision = good;
    // The major revision sits in the upper 16 bits, hence the shift.
    Put32(revision, 4, 7u << 16);
    cases.push_back({"unknown revision", revision, "revision 7"});
    cases.push_back({"not UTF-8", motest::MoFile({{"BUY", "KAUFEN"}}, false, "Content-Type: text/plain; charset=ISO-8859-1\n"),
                     "iso-8859-1, not UTF-8"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        EXPECT_FALSE(Catalogue::Parse(c.bytes, &err));
        EXPECT_NE(err.find(c.fault), std::string::npos) << err;
    }
}

TEST(CatalogueTest, PatternsTakeTheirValuesWhereTheTranslationPutsThem) {
    auto c = Catalogue::Parse(motest::MoFile({{"FULL", "voll"}, {"{a} of {b}", "{b}: {a}"}}));
    ASSERT_TRUE(c);
    Catalogue::Use("de", *c);
    // translateValues is the switch for a whole call. In args the first flag marks a value that
    // may be looked up and the second asks for capitals; a value is translated only when both its
    // own flag and the switch are set.
    struct Case {
        const char* pattern;
        Catalogue::Args args;
        bool translateValues;
        std::string expected;
    };
    // In {{y}} only the inner {y} is a placeholder, so the outer braces stay. With both flags the
    // lookup comes before the capitals: FULL becomes voll, then VOLL.
    const Case cases[] = {
        {"{a} of {b}", {{"a", "3"}, {"b", "10"}}, false, "3 of 10"},
        {"{b}: {a}", {{"a", "3"}, {"b", "10"}}, false, "10: 3"},
        {"LEVEL {level}", {}, false, "LEVEL {level}"},  // no value: the slip shows
        {"{x} {x}", {{"x", "7"}}, false, "7 7"},
        {"{ x } {} {{y}}", {{"x", "1"}, {"y", "2"}}, false, "{ x } {} {2}"},
        {"SHAKE: {level}", {{"level", "FULL", true}}, true, "SHAKE: voll"},
        {"SHAKE: {level}", {{"level", "FULL", true}}, false, "SHAKE: FULL"},  // the English text
        {"NAME: {name}", {{"name", "FULL"}}, true, "NAME: FULL"},            // a name is never looked up
        // Capitals of every letter the languages use, the lengths of their UTF-8 kept.
        {"Tips:{tip}", {{"tip", "mẹo: đừng dừng, ưu tiên ổn định; äöü ß é", false, true}}, false,
         "Tips:MẸO: ĐỪNG DỪNG, ƯU TIÊN ỔN ĐỊNH; ÄÖÜ ß É"},
        {"Tips:{tip}", {{"tip", "FULL", true, true}}, true, "Tips:VOLL"},
    };
    // Format fills the pattern as given and does not look it up: "{a} of {b}" stays in English
    // order although the catalogue in use translates it. That is the job of Translate, checked
    // next.
    for (const Case& k : cases) EXPECT_EQ(Catalogue::Format(k.pattern, k.args, k.translateValues), k.expected) << k.pattern;
    EXPECT_EQ(Catalogue::Translate("{a} of {b}"), "{b}: {a}");
    EXPECT_EQ(Catalogue::Placeholders("{b}: {a} {}"), (std::vector<std::string>{"b", "a"}));
    // Only a change of the number is checked, not its direction or size.
    const unsigned before = Catalogue::generation();
    Catalogue::UseEnglish();
    EXPECT_NE(Catalogue::generation(), before);
    EXPECT_EQ(Catalogue::Translate("FULL"), "FULL");
    EXPECT_EQ(Catalogue::language(), "en");
}
