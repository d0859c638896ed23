/*
 * Drives the money labels and the red badges through a live scene and data store, and checks the
 * text or the active flag they end up with. A test starts the store, adds labels or badges to the
 * scene that start created, then changes coins, tokens or rewards. Labels show the amount last
 * published through the static Money values, which can differ from the stored one. Badges change
 * when the store runs its red-point callback. Every start replaces the scene, so objects built
 * before it are gone and have to be built again.
 */
#include <gtest/gtest.h>

#include "DataTestEnv.h"
#include "data/BalanceText.h"
#include "data/DataState.h"
#include "data/Keys.h"
#include "data/RedPointManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

using namespace game;
using vexar_test::DataFixture;

namespace {

struct BalanceTest : DataFixture {
    // A label object under the scene, active or not.
    BalanceText* Label(BalanceType type, bool active = true) {
        auto* go = scene->CreateObject("txtBalance");
        go->SetActive(active);
        go->AddComponent<engine::Text>();
        auto* b = go->AddComponent<BalanceText>();
        // The type is given after the component is attached, so the label has to accept it late.
        b->SetType(type);
        return b;
    }
    std::string Shown(BalanceText* b) { return b->gameObject().GetComponent<engine::Text>()->GetText(); }
    void Frame() { scene->Step(1.f / 60.f); }

    RedPointManager* Badge(TypeRedPoint type) {
        // The button stays inactive until its type is set, so the manager is never enabled with
        // the wrong one. The child starts hidden, so a badge seen later was switched on by a
        // callback. redPointAnim is not assigned here: the component finds it.
        auto* button = scene->CreateObject("btnSpin");
        button->SetActive(false);
        auto* red = scene->CreateObject("redPoint", &button->transform());
        red->SetActive(false);
        auto* r = button->AddComponent<RedPointManager>();
        r->type = type;
        button->SetActive(true);
        return r;
    }
};

}  // namespace

TEST_F(BalanceTest, GoldLabelShowsZeroUntilTheFirstPublish) {
    Start();
    prefs().SetInt(Keys::KEY_COIN, 900);
    // Reads the stored 900 without publishing it, so Money still holds 0 and the label has nothing
    // else to show.
    dm->GetCoin();
    auto* gold = Label(BalanceType::GOLD);
    Frame();
    EXPECT_EQ(Shown(gold), "0");
    dm->ShowCoin();
    EXPECT_EQ(Shown(gold), "900");
}

TEST_F(BalanceTest, VisibleGoldLabelFollowsEveryCoinChange) {
    Start();
    dm->AddCoin(200);
    auto* gold = Label(BalanceType::GOLD);
    Frame();
    dm->AddCoin(-50);
    EXPECT_EQ(Shown(gold), "150");
    // Despite its name this call spends: 150 - 100 leaves 50 stored, while the label keeps 150
    // until ShowCoin publishes.
    ASSERT_TRUE(dm->CheckEnoughCoin(100));
    EXPECT_EQ(Shown(gold), "150") << "a coin-paid spin does not publish";
    dm->ShowCoin();
    EXPECT_EQ(Shown(gold), "50");
}

TEST_F(BalanceTest, HiddenLabelIsRedrawnWhenShownAgain) {
    Start();
    auto* gold = Label(BalanceType::GOLD);
    auto* tokens = Label(BalanceType::SAVEME);
    Frame();
    gold->gameObject().SetActive(false);
    tokens->gameObject().SetActive(false);
    dm->AddCoin(40);
    dm->AddSaveMe(2);
    EXPECT_EQ(Shown(gold), "0");
    EXPECT_EQ(Shown(tokens), "0");
    // Hiding a label removes its callback, so the new amounts have to be picked up when it is
    // enabled again.
    EXPECT_EQ(Money::OnChangeCoin.size(), 0u);
    gold->gameObject().SetActive(true);
    tokens->gameObject().SetActive(true);
    EXPECT_EQ(Shown(gold), "40");
    EXPECT_EQ(Shown(tokens), "2");
}

TEST_F(BalanceTest, TokenLabelIsRightFromTheFirstFrame) {
    Start();
    dm->AddSaveMe(3);
    // Forgets the published values as a new program start would, so the 3 can only come from the
    // stored record.
    Money::Reset();
    Start();
    auto* tokens = Label(BalanceType::SAVEME);
    // There is deliberately no Frame() before this check.
    EXPECT_EQ(Shown(tokens), "3");
}

TEST_F(BalanceTest, NoneLabelAndMissingTextAreLeftAlone) {
    Start();
    auto* none = Label(BalanceType::NONE);
    none->gameObject().GetComponent<engine::Text>()->text = "keep";
    // This object has no Text, so a coin change must get past a null text pointer.
    auto* bare = scene->CreateObject("bare")->AddComponent<BalanceText>();
    bare->SetType(BalanceType::GOLD);
    dm->AddCoin(5);
    Frame();
    EXPECT_EQ(Shown(none), "keep");
    EXPECT_EQ(bare->text, nullptr);
}

TEST_F(BalanceTest, PublishRunsCallbacksEvenWhenTheValueIsUnchanged) {
    int runs = 0;
    Money::OnChangeSaveMe.Add([&] { ++runs; });
    Money::SetSaveMe(0);
    Money::SetSaveMe(0);
    EXPECT_EQ(runs, 2);
}

TEST_F(BalanceTest, SpinBadgeFollowsTheFreeSpinAtEachCallback) {
    Start();
    auto* badge = Badge(TypeRedPoint::SPIN);
    ASSERT_NE(badge->redPointAnim, nullptr);
    EXPECT_FALSE(badge->redPointAnim->activeSelf()) << "enabling does not refresh";
    dm->SenActionRedPoint();
    EXPECT_TRUE(badge->redPointAnim->activeSelf());
    dm->SetRotateFreeSpin();
    EXPECT_TRUE(badge->redPointAnim->activeSelf()) << "waits for the next callback";
    dm->SenActionRedPoint();
    EXPECT_FALSE(badge->redPointAnim->activeSelf());

    // Next day, after a restart, the home screen's callback shows it again.
    RestartAt("2027-01-06T09:00:00");
    // The old badge was destroyed with its scene, so the pointer has to be replaced before use.
    badge = Badge(TypeRedPoint::SPIN);
    dm->SenActionRedPoint();
    EXPECT_TRUE(badge->redPointAnim->activeSelf());
}

TEST_F(BalanceTest, DailyBadgeAndDisabledBadges) {
    Start();
    auto* daily = Badge(TypeRedPoint::DAILYREWARD);
    auto* none = Badge(TypeRedPoint::NONE);
    dm->SenActionRedPoint();
    EXPECT_TRUE(daily->redPointAnim->activeSelf());
    EXPECT_FALSE(none->redPointAnim->activeSelf());
    daily->gameObject().SetActive(false);
    dm->SetDaily();
    // Switched on by hand: with the reward claimed, a callback would hide it, so staying on proves
    // none reached it.
    daily->redPointAnim->SetActive(true);
    dm->SenActionRedPoint();
    EXPECT_TRUE(daily->redPointAnim->activeSelf()) << "a hidden badge is not subscribed";
    daily->gameObject().SetActive(true);
    dm->SenActionRedPoint();
    EXPECT_FALSE(daily->redPointAnim->activeSelf());
}

TEST_F(BalanceTest, StateWriterReportsCoinsTokensAndSettings) {
    nlohmann::json before;
    WriteDataState(before);
    EXPECT_EQ(before["coins"], 0);
    EXPECT_FALSE(before.contains("saveMe")) << "nothing stored yet";

    Start();
    dm->AddCoin(120);
    dm->AddSaveMe(2);
    prefs().SetInt("sound", 1);
    nlohmann::json s;
    WriteDataState(s);
    EXPECT_EQ(s["coins"], 120);
    EXPECT_EQ(s["saveMe"], 2);
    // A stored 1 is reported as off, and a setting with no stored value, like music here, as on.
    EXPECT_EQ(s["sound"], false);
    EXPECT_EQ(s["music"], true);
    EXPECT_EQ(s["rotateFree"], true);
    EXPECT_EQ(s["coundDay"], 0);
}
