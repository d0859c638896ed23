#include <gtest/gtest.h>

#include "data/Economy.h"
#include "engine/resources/Resources.h"

using game::Economy;

namespace {

const Economy& Shipped() {
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    return Economy::Get();
}

}  // namespace

// What a won level pays, on the shipped table: first clears grow with the level, a replay pays less
// than the first clear of the same level, so no early level is worth farming.
TEST(LevelPay, FirstClearsGrowAndReplaysPayLess) {
    const Economy& e = Shipped();
    constexpr int kScore = 400;  // what a clean run of an early level scores
    for (int level = 1; level < 35; ++level) {
        EXPECT_LT(e.LevelPay(kScore, level, true), e.LevelPay(kScore, level + 1, true)) << level;
        EXPECT_LT(e.LevelPay(kScore, level, false), e.LevelPay(kScore, level, true)) << level;
    }
    EXPECT_LT(e.LevelPay(kScore, 1, false), e.LevelPay(kScore, 1, true) / 2) << "replaying level 1 is no farm";
    EXPECT_EQ(e.LevelPay(-5, 3, false), 0) << "a negative score pays nothing";
    EXPECT_EQ(e.LevelPay(0, 3, true), e.LevelPay(-5, 3, true));
}
