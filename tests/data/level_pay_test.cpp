/*
 * Checks what Economy::LevelPay pays and how Economy::Load reads the chapterPercent list behind
 * it. One test compares payments on the shipped table, one suite fills clearPay by hand and
 * expects exact sums, and another loads altered copies of Economy.json and expects either the list
 * or a named fault. The resource root is shared by the whole process, so the loading test points
 * it back at the shipped assets when done.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/Economy.h"
#include "engine/resources/AssetFields.h"
#include "engine/resources/Resources.h"

using game::Economy;

namespace {

const Economy& Shipped() {
    // The root is set before Get, so that a table loaded there comes from the source tree.
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    return Economy::Get();
}

}  // namespace

// What a won level pays, on the shipped table: first clears grow with the level, a replay pays less
// than the first clear of the same level, so no early level is worth farming.
TEST(LevelPay, FirstClearsGrowAndReplaysPayLess) {
    const Economy& e = Shipped();
    constexpr int kScore = 400;  // what a clean run of an early level scores
    // Each round also looks at level + 1, so the last one compares levels 34 and 35.
    for (int level = 1; level < 35; ++level) {
        EXPECT_LT(e.LevelPay(kScore, level, true), e.LevelPay(kScore, level + 1, true)) << level;
        EXPECT_LT(e.LevelPay(kScore, level, false), e.LevelPay(kScore, level, true)) << level;
    }
    EXPECT_LT(e.LevelPay(kScore, 1, false), e.LevelPay(kScore, 1, true) / 2) << "replaying level 1 is no farm";
    EXPECT_EQ(e.LevelPay(-5, 3, false), 0) << "a negative score pays nothing";
    // A first clear with a negative score still pays its bonus, the same as with a score of 0.
    EXPECT_EQ(e.LevelPay(0, 3, true), e.LevelPay(-5, 3, true));
}

namespace {

struct PayCase {
    // Becomes part of the test's name, where gtest takes only letters, digits and underscores.
    const char* name;
    std::vector<int> chapterPercent;
    int level;
    bool firstClear;
    int expected;
};

class ChapterPay : public ::testing::TestWithParam<PayCase> {};

}  // namespace

// The level bonus (firstBonus + N x firstBonusPerLevel) takes its chapter's percent; the score's
// share and replays do not.
TEST_P(ChapterPay, TheBonusTakesItsChaptersPercent) {
    Economy e;
    // With a score of 200, the first value gives 50% = 100 on a first clear and the fourth 10% =
    // 20 on a replay. The bonus is 100 + 40 x level, so level 7 gives 380.
    e.clearPay = {50, 100, 40, 10, GetParam().chapterPercent};
    EXPECT_EQ(e.LevelPay(200, GetParam().level, GetParam().firstClear), GetParam().expected);
}

// Levels 5 and 6 straddle the first chapter boundary: 300 at 100%, then 340 at 150% = 510. Level
// 35 lies past the table and takes its last entry, 1500 at 200% = 3000. An empty table leaves the
// bonus whole, and the huge level shows it capped at 1,000,000, where plain int arithmetic would
// overflow.
INSTANTIATE_TEST_SUITE_P(Cases, ChapterPay,
                         ::testing::Values(PayCase{"noTable", {}, 7, true, 100 + 380},
                                           PayCase{"firstChapter", {100, 150, 200}, 5, true, 100 + 300},
                                           PayCase{"secondChapter", {100, 150, 200}, 6, true, 100 + 340 * 3 / 2},
                                           PayCase{"pastTheTable", {100, 150, 200}, 35, true, 100 + 1500 * 2},
                                           PayCase{"zeroPercent", {0}, 3, true, 100},
                                           PayCase{"replay", {100, 150, 200}, 35, false, 20},
                                           PayCase{"capped", {10000}, 1'000'000'000, true, 100 + 1'000'000}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct TableCase {
    const char* name;
    const char* chapterPercent;  // JSON; null: the field left out
    const char* fault;           // empty: accepted
};

class ChapterTable : public ::testing::TestWithParam<TableCase> {};

}  // namespace

// A bad chapter table is refused with its field named, never read as a default.
TEST_P(ChapterTable, IsReadOrRefusedNamingTheField) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("vexar-economy-" + std::to_string(::getpid()));
    fs::create_directories(root / "Data");
    // Starts from the shipped table, so chapterPercent is the only field that can cause a fault.
    nlohmann::json table = nlohmann::json::parse(std::ifstream(VEXAR_SOURCE_DIR "/assets/Data/Economy.json"));
    if (GetParam().chapterPercent)
        table["clearPay"]["chapterPercent"] = nlohmann::json::parse(GetParam().chapterPercent);
    else
        table["clearPay"].erase("chapterPercent");
    // The unnamed stream closes at the end of this statement, so the file is fully written before
    // Load reads it.
    std::ofstream(root / "Data/Economy.json") << table.dump();
    engine::Resources::SetRoot(root.string());
    engine::AssetFields fields("Data/Economy.json");
    const Economy e = Economy::Load(fields);
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    fs::remove_all(root);

    std::string faults;
    for (const auto& f : fields.faults()) faults += f.field + ": " + f.message + "\n";
    if (std::string(GetParam().fault).empty()) {
        EXPECT_EQ(faults, "");
        EXPECT_EQ(nlohmann::json(e.clearPay.chapterPercent), nlohmann::json::parse(GetParam().chapterPercent));
    } else {
        // The whole text must match, so a second fault beside the expected one fails the test too.
        EXPECT_EQ(faults, std::string(GetParam().fault) + "\n");
    }
}

// Entries from 0 to 10000 are allowed, and the index in a fault counts from 0: in [100, 1.5] the
// bad entry is [1].
INSTANTIATE_TEST_SUITE_P(
    Cases, ChapterTable,
    ::testing::Values(
        TableCase{"accepted", "[100, 130, 0]", ""}, TableCase{"missing", nullptr, "clearPay.chapterPercent: missing"},
        TableCase{"notAList", "150", "clearPay.chapterPercent: expected a list"},
        TableCase{"empty", "[]", "clearPay.chapterPercent: expected 1 to 100 entries, found 0"},
        TableCase{"notWhole", "[100, 1.5]", "clearPay.chapterPercent[1]: expected a whole number from 0 to 10000"},
        TableCase{"negative", "[-5]", "clearPay.chapterPercent[0]: expected a whole number from 0 to 10000"},
        TableCase{"tooBig", "[100, 100, 20000]",
                  "clearPay.chapterPercent[2]: expected a whole number from 0 to 10000"}),
    [](const auto& info) { return std::string(info.param.name); });
