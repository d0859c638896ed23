// The first-run walk-through on the menu screens: where a stored step resumes, the delayed step
// display and its checkpoints, the lifted control being the only one that takes presses, and where
// the arrow and the caption go.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "MenuFixture.h"
#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "menus/PanelSetting.h"
#include "menus/SpaceShopControl.h"
#include "menus/TutManager.h"
#include "menus/UISpin.h"

namespace {

using game::TutManager;

struct TutorialTest : menus_test::MenuFixture {
    void StartAt(int stored) {
        // Has to be stored before Start, where the walk-through picks its checkpoint from it.
        prefs().SetInt(game::DataManager::kKeyTut, stored);
        Start(Options{.itemShop = true, .tutorial = true});
    }
    engine::GameObject* Go(const char* path) { return scene->Find(path); }
    engine::EventSystem& events() { return *scene->GetSystem<engine::EventSystem>(); }
    glm::vec2 Centre(engine::GameObject* go) {
        const engine::CanvasRect r = go->GetComponent<engine::RectTransform>()->rect();
        return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    engine::CanvasRect Rect(engine::GameObject* go) { return go->GetComponent<engine::RectTransform>()->rect(); }
    static bool Overlap(const engine::CanvasRect& a, const engine::CanvasRect& b) {
        // Strict comparisons, so boxes that merely share an edge do not overlap: one spanning x
        // 0..10 and one starting at x = 10 fail the second test, 10 < 10.
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
    // Lifted above the overlay: a canvas of its own on the "Tut" layer, above the overlay's.
    static bool Lifted(engine::GameObject* go) {
        // A missing object counts as not lifted.
        auto* c = go ? go->GetComponent<engine::Canvas>() : nullptr;
        return c && c->enabled() && c->overrideSorting &&
               c->sortingLayer == engine::Canvas::SortingLayerFromName("Tut") &&
               c->sortingOrder == TutManager::kLiftOrder;
    }
};

constexpr const char* kDaily = "Canvas/Home/RightFrame/btnDaily";
constexpr const char* kSpin = "Canvas/Home/RightFrame/btnSpin";
constexpr const char* kHangar = "Canvas/Home/btnShop";
constexpr const char* kPlay = "Canvas/Home/btnPlay";

TEST_F(TutorialTest, AStoredValueResumesAtItsCheckpoint) {
    struct Case {
        int stored;
        int resume;  // the step shown
        const char* target;
    };
    // The checkpoints are 0, 3, 7 and 10, and a stored value falls back to the nearest one at or
    // below it: 6 resumes at 3, 9 at 7, 16 at 10. Each is tried with its own value and with the
    // last one before the next checkpoint, or a later one.
    const Case cases[] = {{0, 0, kDaily},  {2, 0, kDaily},  {3, 3, kSpin},   {6, 3, kSpin},
                          {7, 7, kHangar}, {9, 7, kHangar}, {10, 10, kPlay}, {16, 10, kPlay}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        prefs().DeleteAll();
        StartAt(c.stored);
        // Read before the step shows: the start itself writes the checkpoint back.
        EXPECT_EQ(Stored(game::DataManager::kKeyTut), c.resume);
        Run(0.7f);
        EXPECT_EQ(tut->countTut, c.resume + 1);
        EXPECT_EQ(tut->lifted(), Go(c.target));
        EXPECT_TRUE(Lifted(Go(c.target)));
        EXPECT_TRUE(tut->objBgTut->activeSelf());
    }
}

TEST_F(TutorialTest, FinishedShowsNothingAndStoresNothing) {
    // 17 is the value stored by the last step. Anything above it counts as finished too and is
    // left as it is.
    for (int stored : {17, 250}) {
        prefs().DeleteAll();
        StartAt(stored);
        Run(1.f);
        EXPECT_FALSE(tut->IsTut());
        EXPECT_FALSE(tut->objBgTut->activeSelf());
        EXPECT_EQ(tut->lifted(), nullptr);
        EXPECT_EQ(Stored(game::DataManager::kKeyTut), stored);
        Click(kPlay);  // the home screen works as ever
        EXPECT_EQ(game::GameManager::scene, game::Scene::SELECTLEVEL);
    }
}

TEST_F(TutorialTest, ResumingAtTheSpinMakesTheFreeSpinAvailableWithoutStoringIt) {
    prefs().SetString("KeySpin", R"({"rotateFree":false})");
    // 4 falls back to checkpoint 3, which points at the spin button. With the free spin used up
    // there would be none to take there, so it is given back, in memory only.
    StartAt(4);
    EXPECT_TRUE(dm->spin.rotateFree);
    EXPECT_EQ(prefs().GetString("KeySpin"), R"({"rotateFree":false})");
}

TEST_F(TutorialTest, TodaysGiftAlreadyClaimedSkipsTheDailySteps) {
    // Stopped between the claim and the checkpoint that follows it: the calendar would open without
    // its reward box, and the overlay would leave nothing to press.
    prefs().SetString("KeyDailyReward", R"({"coundDay":1,"time":0,"isReceived":true})");
    StartAt(0);
    Run(0.7f);
    EXPECT_EQ(tut->lifted(), Go(kSpin));
    // The checkpoint moves on as well, so the next start does not return to the daily steps.
    EXPECT_EQ(Stored(game::DataManager::kKeyTut), 3);
}

TEST_F(TutorialTest, OnlyTheLiftedControlTakesPresses) {
    StartAt(7);
    // Before the first step shows, nothing is pressed through.
    EXPECT_EQ(events().PressTargetAt(Centre(Go(kHangar))), tut->objBgTut);
    EXPECT_EQ(events().PressTargetAt(Centre(Go(kPlay))), tut->objBgTut);
    Run(0.7f);
    ASSERT_EQ(tut->lifted(), Go(kHangar));
    EXPECT_EQ(events().PressTargetAt(Centre(Go(kHangar))), Go(kHangar));
    for (const char* other : {kPlay, kSpin, kDaily, "Canvas/Home/btnEndless", "Canvas/Home/btnSetting"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(events().PressTargetAt(Centre(Go(other))), tut->objBgTut);
        Click(other);
        EXPECT_EQ(game::GameManager::scene, game::Scene::HOME);
        // Still one above step 7: a blocked press does not advance the walk-through.
        EXPECT_EQ(tut->countTut, 8);
        // The panel pointer may be null here, which counts as not open.
        EXPECT_FALSE(home->panelSetting && home->panelSetting->gameObject().activeInHierarchy());
    }
    Click(kHangar);
    EXPECT_EQ(game::GameManager::scene, game::Scene::SHOP);
}

TEST_F(TutorialTest, AStepShowsAfterItsDelayInRealTimeAndStoresCheckpoints) {
    StartAt(0);
    Run(0.7f);
    engine::GameObject* a = Go(kPlay);
    engine::GameObject* b = Go(kHangar);
    struct Case {
        int step;
        int stored;  // after the step shows; -1 unchanged
    };
    // Steps 2, 6 and 9 each come right before a checkpoint and store it, 3, 7 and 10, as soon as
    // they show. The other steps leave the store alone, so a restart there goes back to the
    // checkpoint before them.
    for (const Case c : {Case{1, -1}, Case{2, 3}, Case{5, -1}, Case{6, 7}, Case{9, 10}, Case{12, -1}}) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        // A value that no step stores, so an untouched store can be told from a rewritten one.
        prefs().SetInt(game::DataManager::kKeyTut, -5);
        tut->countTut = c.step;
        engine::Time::timeScale = 0.f;  // a paused panel does not hold the walk-through
        // Odd steps point at PLAY and even ones at the hangar. The cases alternate between the
        // two, so each one has to take the lift away from the control before it.
        tut->SetTut(c.step % 2 ? a : b);
        // This run and the 0.1 s below bracket the delay. While it lasts, the overlay has color1,
        // the arrow is hidden and nothing is lifted, since the old lift ends with the request.
        Run(0.6f);
        EXPECT_EQ(tut->countTut, c.step);
        EXPECT_EQ(tut->imgBgTut->color, tut->color1);
        EXPECT_EQ(tut->lifted(), nullptr);
        EXPECT_FALSE(tut->objArrow->activeSelf());
        Run(0.1f);
        EXPECT_EQ(tut->countTut, c.step + 1);
        EXPECT_EQ(tut->imgBgTut->color, tut->color2);
        EXPECT_TRUE(Lifted(c.step % 2 ? a : b));
        EXPECT_FALSE(Lifted(c.step % 2 ? b : a));
        EXPECT_EQ(Stored(game::DataManager::kKeyTut), c.stored < 0 ? -5 : c.stored);
        // Caption gives an empty text for steps without one, and the caption's panel stays hidden
        // then.
        EXPECT_EQ(tut->objBgDes->activeSelf(), *TutManager::Caption(c.step) != '\0');
        // The time scale is global; left at zero it would hold up the scaled time of whatever runs
        // next.
        engine::Time::timeScale = 1.f;
    }
    // The lifting components go with the next request.
    tut->SetTut(a);
    // The removed components are looked for one frame after the request, not right after it.
    Frame();
    EXPECT_EQ(b->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(b->GetComponent<engine::GraphicRaycaster>(), nullptr);
}

TEST_F(TutorialTest, NoTargetOnlyTintsTheOverlay) {
    StartAt(0);
    Run(0.7f);
    engine::GameObject* daily = Go(kDaily);
    tut->SetTut(nullptr);
    Run(1.f);
    EXPECT_EQ(tut->countTut, 1);
    EXPECT_EQ(tut->imgBgTut->color, tut->color1);
    EXPECT_TRUE(tut->objBgTut->activeSelf());
    // Unlike a request with a target, a null one leaves the current lift in place and, as countTut
    // shows, uses up no step.
    EXPECT_TRUE(Lifted(daily));
}

TEST_F(TutorialTest, TwoRequestsInsideTheDelayShowTwoSteps) {
    StartAt(10);
    Run(0.7f);
    // Step 10 is on screen and countTut is 11. The second request comes 0.3 s later and does not
    // cancel the first: step 11 shows, then step 12, which leaves 13 and the lift on the later
    // target.
    tut->SetTut(Go(kSpin));
    Run(0.3f);
    tut->SetTut(Go(kDaily));
    Run(0.7f);
    EXPECT_EQ(tut->countTut, 13);
    EXPECT_TRUE(Lifted(Go(kDaily)));
    EXPECT_FALSE(Lifted(Go(kSpin)));
}

TEST_F(TutorialTest, TheBattleStepPresetsTheCoins) {
    StartAt(10);
    Run(0.7f);
    // Showing step 10 sets the coins both in memory and in the store.
    EXPECT_EQ(dm->coin, 1000);
    EXPECT_EQ(Stored(game::Keys::KEY_COIN), 1000);
}

TEST_F(TutorialTest, TheLastStepEndsTheWalkThrough) {
    StartAt(10);
    Run(0.7f);
    engine::GameObject* play = Go(kPlay);
    // Jumps to the last step, and sets notMoveTut so that its clearing at the end can be seen.
    tut->countTut = 16;
    tut->notMoveTut = true;
    tut->SetTut(play);
    Run(0.7f);
    EXPECT_FALSE(tut->IsTut());
    EXPECT_EQ(tut->countTut, 17);
    EXPECT_EQ(Stored(game::DataManager::kKeyTut), 17);
    EXPECT_FALSE(tut->objBgTut->activeSelf());
    EXPECT_FALSE(tut->objArrow->activeSelf());
    EXPECT_FALSE(tut->notMoveTut);
    EXPECT_TRUE(tut->isLoginLeaderboard);
    EXPECT_EQ(analytics->Count("tut_complete"), 1);
    Frame();
    EXPECT_EQ(play->GetComponent<engine::Canvas>(), nullptr);
    // Later requests are not made (callers ask IsTut first) and would show nothing.
    tut->SetTut(play);
    Run(1.f);
    EXPECT_FALSE(tut->objBgTut->activeSelf());
    // The request after the end sends no second completion event.
    EXPECT_EQ(analytics->Count("tut_complete"), 1);
}

TEST_F(TutorialTest, AControlWithACanvasOfItsOwnGetsItBack) {
    StartAt(10);
    Run(0.7f);
    engine::GameObject* spin = Go(kSpin);
    auto* own = spin->AddComponent<engine::Canvas>();
    own->sortingOrder = 7;
    tut->SetTut(spin);
    Run(0.7f);
    EXPECT_TRUE(Lifted(spin));
    tut->SetTut(Go(kDaily));
    Run(0.7f);
    // A control's own canvas is borrowed for the lift, not replaced, and gets its sorting values
    // back. The pointer is asserted first because the lines below read through it, which would be
    // invalid had the canvas been destroyed.
    ASSERT_EQ(spin->GetComponent<engine::Canvas>(), own);
    EXPECT_FALSE(own->overrideSorting);
    EXPECT_EQ(own->sortingOrder, 7);
}

// The arrow, wherever it bobs, covers no title or label of the screen, and the caption leaves
// the nearest ones readable: ENDLESS below PLAY, the booster's description over its + button.
TEST_F(TutorialTest, ArrowAndCaptionCoverNoTitleOrLabel) {
    StartAt(10);
    Run(0.7f);
    // The labels of the screen or panel `within` (what lies under a panel's dim is not read).
    auto labelsBut = [&](engine::GameObject* target, const std::string& within) {
        std::vector<std::pair<std::string, engine::CanvasRect>> out;
        std::vector<engine::Text*> texts;
        for (engine::Transform* root : scene->roots()) root->gameObject().GetComponentsInChildren<engine::Text>(texts);
        for (engine::Text* t : texts) {
            // Empty and almost transparent texts cannot be covered in any way that matters.
            if (t->text.empty() || t->color.a < 0.05f) continue;
            // The target's own text and the walk-through's caption are left out.
            if (t->transform().IsChildOf(&target->transform()) || t->transform().IsChildOf(&tut->transform())) continue;
            // rfind from position 0 tries that position alone, so this keeps the paths that begin
            // with `within`.
            if (t->gameObject().path().rfind(within, 0) != 0) continue;
            out.emplace_back(t->gameObject().path(), Rect(&t->gameObject()));
        }
        return out;
    };
    // `named`: labels the caption must leave readable too (it may lie over others far from them).
    auto check = [&](const char* path, int step, const std::string& within, std::vector<std::string> named) {
        SCOPED_TRACE(path);
        engine::GameObject* go = Go(path);
        ASSERT_NE(go, nullptr);
        // The step decides the caption's text, so it is set before the request that shows it.
        tut->countTut = step;
        tut->SetTut(go);
        Run(0.9f);
        const auto labels = labelsBut(go, within);
        const engine::CanvasRect caption = Rect(tut->objBgDes);
        // The arrow is measured again in each of 40 frames, because it moves. Labels and caption
        // are measured once, after the 0.9 s, and taken to stand still.
        for (int f = 0; f < 40; ++f) {
            const engine::CanvasRect arrow = tut->imgArrow->rectTransform().rect();
            for (const auto& [name, box] : labels) EXPECT_FALSE(Overlap(arrow, box)) << "the arrow covers " << name;
            Frame();
        }
        for (const std::string& name : named) EXPECT_FALSE(Overlap(caption, Rect(Go(name.c_str())))) << name;
    };
    check(kPlay, 10, "Canvas/Home", {"Canvas/Home/btnEndless/Text"});
    check(kSpin, 3, "Canvas/Home", {});
    // The last control sits in a panel of another screen, so the panel is opened and a booster
    // chosen before the step points there.
    OpenSelectLevel();
    game::PanelShop::Open(1);
    Run(0.3f);
    Click("Canvas/SelectLevel/PanelShop/Items/objItemRocket");
    Run(0.3f);
    check("Canvas/SelectLevel/PanelShop/trnSelect/btnTang", 13, "Canvas/SelectLevel/PanelShop",
          {"Canvas/SelectLevel/PanelShop/txtHint"});
}

TEST_F(TutorialTest, ArrowAndCaptionStayClearOfTheControlAndBob) {
    StartAt(10);
    Run(0.7f);
    // Controls across the screen: edges, top, middle, bottom.
    for (const char* path : {kDaily, kSpin, kPlay, kHangar, "Canvas/Home/btnSetting", "Canvas/Home/btnRanking",
                             "Canvas/Home/btnEndless"}) {
        SCOPED_TRACE(path);
        engine::GameObject* go = Go(path);
        tut->countTut = 3;  // a step with a caption
        tut->SetTut(go);
        Run(0.9f);  // the home column's slide-in is over
        ASSERT_TRUE(tut->objBgDes->activeSelf());
        EXPECT_EQ(tut->txtDes->text, TutManager::Caption(3));
        // The arrow hangs under the control it points at, so it follows the control when that
        // moves.
        ASSERT_EQ(tut->objArrow->transform().parent(), &go->transform());
        const engine::CanvasRect control = Rect(go);
        const engine::CanvasRect caption = Rect(tut->objBgDes);
        float lowest = 1e9f, highest = -1e9f;
        glm::vec2 first{0.f};
        for (int f = 0; f < 40; ++f) {
            const engine::CanvasRect arrow = tut->imgArrow->rectTransform().rect();
            EXPECT_FALSE(Overlap(arrow, control));
            EXPECT_FALSE(Overlap(arrow, caption));
            EXPECT_GE(arrow.x, 0.f);
            // The arrow must stay within the canvas width of 720 at both ends of its bob; the
            // caption is held to the height of 1280 below.
            EXPECT_LE(arrow.x + arrow.w, 720.f);
            if (f == 0) first = {arrow.x, arrow.y};
            // Distance from the first frame's position, horizontal plus vertical, so it works
            // whichever way the arrow bobs. Frame 0 gives 0, and an arrow going from (100, 200) to
            // (100, 212) gives 12, which passes the limit of 8.
            lowest = std::min(lowest, std::abs(arrow.x - first.x) + std::abs(arrow.y - first.y));
            highest = std::max(highest, std::abs(arrow.x - first.x) + std::abs(arrow.y - first.y));
            Frame();
        }
        EXPECT_GT(highest - lowest, 8.f) << "the arrow does not bob";
        EXPECT_FALSE(Overlap(caption, control));
        EXPECT_GE(caption.y, 0.f);
        EXPECT_LE(caption.y + caption.h, 1280.f);
    }
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the hangar test a suite name of its own.
struct TutorialHangarTest : TutorialTest {};

TEST_F(TutorialHangarTest, TheHangarIgnoresSwipesAndPointsAtTheUpgradeThenBack) {
    prefs().SetInt(game::Keys::KEY_COIN, 1200);  // what the gift and the spin paid
    StartAt(7);
    Run(0.7f);
    Click(kHangar);
    ASSERT_EQ(game::GameManager::scene, game::Scene::SHOP);
    Run(0.7f);
    EXPECT_EQ(tut->lifted(), Go("Canvas/Shop/parentBarUpgrade/Power/btnUpgradePower"));
    EXPECT_EQ(tut->txtDes->text, TutManager::Caption(8));
    // Swipes 360 px in both directions. With curSpace at 0 one direction might have nowhere to go,
    // so a single swipe would prove little. Each phase gets a frame of its own before the next is
    // injected.
    for (auto [from, to] : {std::pair{560.f, 200.f}, std::pair{200.f, 560.f}}) {
        engine::Input::InjectPointer(engine::TouchPhase::Began, {from, 330.f});
        Frames(1);
        engine::Input::InjectPointer(engine::TouchPhase::Moved, {to, 330.f});
        Frames(1);
        engine::Input::InjectPointer(engine::TouchPhase::Ended, {to, 330.f});
        Run(0.6f);
        EXPECT_EQ(shop->spaceShop->curSpace, 0);
    }
    Click("Canvas/Shop/parentBarUpgrade/Power/btnUpgradePower");
    Run(0.7f);
    EXPECT_EQ(tut->lifted(), Go("Canvas/Shop/objBack"));
    // Showing step 9, the way back, already stores 10, so a restart from here goes straight to
    // PLAY.
    EXPECT_EQ(Stored(game::DataManager::kKeyTut), 10);
    Click("Canvas/Shop/objBack");
    Run(0.7f);
    EXPECT_EQ(game::GameManager::scene, game::Scene::HOME);
    EXPECT_EQ(tut->lifted(), Go(kPlay));
    EXPECT_EQ(tut->txtDes->text, "Go Battle");
}

TEST_F(TutorialTest, EverySpinOfTheWalkThroughLandsOnTheTopPrize) {
    StartAt(3);
    // Segment 3 normally gets 50 draws in 1000, so 40 seeds in a row landing on it cannot be put
    // down to luck.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        game::UISpin spin;
        EXPECT_EQ(spin.ReturnRewardIndex(), 3) << seed;  // "x1000"
    }
    // Counter-check with the same seeds after the walk-through has ended: more than three
    // different segments must come up, so it was the walk-through that held the result and not the
    // seeds.
    tut->EndTut();
    std::set<int> drawn;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        game::UISpin spin;
        drawn.insert(spin.ReturnRewardIndex());
    }
    EXPECT_GT(drawn.size(), 3u);
}

}  // namespace

namespace {

TEST_F(TutorialTest, TheBackKeysPromptCanBeAnsweredOverTheOverlay) {
    StartAt(0);
    Run(0.7f);
    rate->Show(nullptr);
    Run(0.5f);
    engine::GameObject* later = Go("Canvas/RateApp/panel/Panel/btnNo");
    ASSERT_NE(later, nullptr);
    ASSERT_TRUE(later->activeInHierarchy());
    // The prompt's button must win over the overlay, which otherwise takes presses outside the
    // lifted control and would leave the prompt without an answer.
    EXPECT_EQ(events().PressTargetAt(Centre(later)), later);
    Click("Canvas/RateApp/panel/Panel/btnNo");
    EXPECT_FALSE(Active("Canvas/RateApp/panel"));
    // Answering the prompt does not end the walk-through.
    EXPECT_TRUE(tut->IsTut());
}

}  // namespace
