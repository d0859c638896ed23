/*
 * Checks the level map: which buttons are open, where the highlight, the arrow and the dashed path
 * point, how far the map scrolls, and what choosing a level does. The stored "max" is the highest
 * unlocked level and "level" the chosen one; the tests write them before the map opens, since
 * opening is when the map takes them up. Pressing a button sets the game manager's level, then
 * opens the item shop panel if there is one or starts play if not. The rest covers kept stars and
 * the header's layout.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "menus/ButtonLevel.h"
#include "menus/Lines.h"

using game::ButtonLevel;
using game::SelectLevelManager;
using menus_test::MenuFixture;

namespace {

// Counts how often the item shop panel opens.
struct OpenCounter : engine::Behaviour {
    int opened = 0;
    void OnEnable() override { ++opened; }
};

struct SelectLevelTest : MenuFixture {
    OpenCounter* AddShopPanel() {
        auto* go = scene->CreateObject("PanelShop", &select->transform());
        go->SetActive(false);
        return go->AddComponent<OpenCounter>();
    }
    float Scale(engine::Button* b) { return b->transform().localScale().x; }
};

}  // namespace

TEST_F(SelectLevelTest, FreshStoreOpensLevelOneAloneAndPulsesIt) {
    Start();
    OpenSelectLevel();
    EXPECT_EQ(prefs().GetInt("max"), 1);
    EXPECT_EQ(prefs().GetInt("level"), 1);
    ASSERT_EQ(select->levelCount(), 10);
    EXPECT_TRUE(Level(1)->GetInteractable());
    EXPECT_EQ(Level(1)->gameObject().GetComponent<ButtonLevel>()->state(), ButtonLevel::State::Current);
    for (int n = 2; n <= 10; ++n) {
        EXPECT_FALSE(Level(n)->GetInteractable()) << "level " << n;
        EXPECT_EQ(Level(n)->gameObject().GetComponent<ButtonLevel>()->state(), ButtonLevel::State::Locked);
    }
    ASSERT_TRUE(select->goEff->activeSelf());
    // The highlight is a single object that is moved under the newest level's button, so its
    // parent tells which level it marks.
    EXPECT_EQ(select->goEff->transform().parent(), &Level(1)->transform());
    // The pulse is sampled twice on its way up: past 1.02 after 0.4 seconds and close to 1.1 after
    // 0.8. Changing its speed or size means changing these numbers.
    Run(0.4f);
    EXPECT_GT(Scale(Level(1)), 1.02f) << "the newest level pulses";
    EXPECT_FLOAT_EQ(Scale(Level(2)), 1.f);
    Run(0.4f);
    EXPECT_NEAR(Scale(Level(1)), 1.1f, 0.01f);
    EXPECT_EQ(select->arrow(), nullptr) << "no arrow before level 1 is won";
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(Level(n)->gameObject().GetComponentInChildren<engine::Text>()->GetText(), std::to_string(n));
}

TEST_F(SelectLevelTest, AfterWinningLevelOneTheArrowGlidesToLevelTwo) {
    Start();
    prefs().SetInt("max", 2);
    // Changes the state directly so that the glide's frames can be counted from here.
    gm->ChangeState(game::Scene::SELECTLEVEL);
    Frame();  // the start-up delay ends: the arrow is placed and starts its glide
    EXPECT_TRUE(Level(2)->GetInteractable());
    EXPECT_FALSE(Level(3)->GetInteractable());
    EXPECT_EQ(select->goEff->transform().parent(), &Level(2)->transform());
    engine::GameObject* arrow = select->arrow();
    ASSERT_NE(arrow, nullptr);
    // The arrow hovers above a button, so distances are taken to the lifted point and not to the
    // button itself.
    const glm::vec3 lift{0.f, SelectLevelManager::kArrowLift, 0.f};
    auto distanceTo = [&](int level) {
        glm::vec3 d = arrow->transform().position() - (Level(level)->transform().position() + lift);
        return std::hypot(d.x, d.y);
    };
    EXPECT_LT(distanceTo(1), 0.2f) << "starts over level 1";
    // The glide lasts one second. These 57 frames stop just short of its end, and the six after
    // them cross it, which puts the arrow a little way out from level 1 again.
    Run(57.f / 60.f);
    EXPECT_LT(distanceTo(2), 0.05f) << "over level 2 after one second";
    Run(6.f / 60.f);
    EXPECT_LT(distanceTo(1), 0.5f) << "and glides again from level 1";
    EXPECT_LT(distanceTo(1), distanceTo(2));
}

// Five buttons against stored numbers inside, at and far beyond the list. The number of open
// buttons stays between 1 and 5. The highlight needs a newest level that is on the map, and the
// arrow also needs a won level before it to glide from.
TEST_F(SelectLevelTest, StoredValuesOutsideTheListKeepEveryIndexInside) {
    struct Case {
        int max;
        int level;
        int interactable;  // buttons open
        bool highlight;
        bool arrow;
    };
    const Case cases[] = {
        {3, 3, 3, true, true},     {3, 11, 3, true, true},  // the scroll target past the last button
        {5, 5, 5, true, true},                              // the last level is the newest
        {6, 5, 5, false, false},                            // every level won: "max" is the count + 1
        {40, 40, 5, false, false}, {0, 1, 1, true, false},  // a broken store still opens level 1
        {-7, -2, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("max " + std::to_string(c.max) + ", level " + std::to_string(c.level));
        prefs().SetInt("max", c.max);
        prefs().SetInt("level", c.level);
        Start(5);
        OpenSelectLevel();
        int open = 0;
        for (auto* b : select->btnLevels) open += b->GetInteractable();
        EXPECT_EQ(open, c.interactable);
        EXPECT_EQ(select->goEff->activeSelf(), c.highlight);
        // No arrow object and an arrow switched off both count as no arrow.
        EXPECT_EQ(select->arrow() != nullptr && select->arrow()->activeSelf(), c.arrow);
        const float v = select->scroll->verticalNormalizedPosition();
        EXPECT_GE(v, -0.001f);
        EXPECT_LE(v, 1.001f);
        const int target = select->lines->TargetIndex();
        // The path's target is a zero-based button index, so with five buttons it must stay within
        // 0 to 4 even when "max" is 40 or -7.
        EXPECT_GE(target, 0);
        EXPECT_LT(target, 5);
    }
}

TEST_F(SelectLevelTest, OnlyAChosenLevelFromFiveOnScrollsTheMap) {
    // 4 and 5 lie on either side of the limit and 10 is the last button. A scroll position of 0 is
    // the bottom of the map, where it opens, and 1 the top.
    for (int level : {1, 4, 5, 9, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        prefs().SetInt("max", 10);
        prefs().SetInt("level", level);
        Start();
        OpenSelectLevel();
        const float v = select->scroll->verticalNormalizedPosition();
        if (level <= 4) {
            EXPECT_NEAR(v, 0.f, 0.001f) << "the map stays where it opened";
        } else {
            EXPECT_GT(v, 0.2f);
        }
        if (level == 10) {
            EXPECT_NEAR(v, 1.f, 0.001f) << "the last level shows the top of the map";
        }
    }
}

TEST_F(SelectLevelTest, ChoosingALevelStoresItAndOpensTheItemShopOnce) {
    prefs().SetInt("max", 3);
    Start();
    OpenCounter* shop = AddShopPanel();
    // Leaves and enters the map three times. If each opening added a listener to the buttons, one
    // press would run three times, which the listener count and the shop's opening count would
    // both show.
    for (int i = 0; i < 3; ++i) {
        gm->ChangeState(game::Scene::HOME);
        OpenSelectLevel();
    }
    EXPECT_EQ(Level(2)->onClick.listenerCount(), 1);
    Press(Level(2));
    EXPECT_EQ(gm->level, 2);
    EXPECT_EQ(prefs().GetInt("level"), 2);
    EXPECT_EQ(shop->opened, 1);
    EXPECT_TRUE(shop->gameObject().activeSelf());
    EXPECT_EQ(game::GameManager::scene, game::Scene::SELECTLEVEL);
    // The pulse stops when the newest level is chosen.
    Press(Level(3));
    Run(0.5f);
    EXPECT_FLOAT_EQ(Level(3)->transform().localScale().x, 1.f);
    EXPECT_EQ(gm->level, 3);
}

TEST_F(SelectLevelTest, WithoutAnItemShopLevelOneStartsPlay) {
    Start();
    // A value that differs from the level pressed, so finding 1 afterwards proves that the press
    // set it.
    gm->level = 7;
    OpenSelectLevel();
    Press(Level(1));
    EXPECT_EQ(gm->level, 1);
    EXPECT_EQ(game::GameManager::scene, game::Scene::GAMEPLAY);
}

TEST_F(SelectLevelTest, AButtonWithoutANumberDoesNothing) {
    Start();
    OpenSelectLevel();
    gm->level = 4;
    // Starts with a digit on purpose: a parser that stops at the first letter would read 1 and
    // choose a level. The whole label has to be a number.
    Level(1)->gameObject().GetComponentInChildren<engine::Text>()->text = "1a";
    Press(Level(1));
    EXPECT_EQ(gm->level, 4);
    EXPECT_EQ(game::GameManager::scene, game::Scene::SELECTLEVEL);
}

// The new maximum is the larger of the old one and level + 1. Replaying level 1 with 3 unlocked
// keeps 3, winning level 3 gives 4, and winning the last of ten gives 11, the value that means all
// are won.
TEST_F(SelectLevelTest, SetNextLevelOnlyRaisesTheHighestUnlocked) {
    struct Case {
        int level, maxBefore, maxAfter;
    };
    const Case cases[] = {{1, 1, 2}, {1, 3, 3}, {2, 3, 3}, {3, 3, 4}, {10, 10, 11}, {5, 2, 6}};
    Start();
    for (const Case& c : cases) {
        prefs().SetInt("max", c.maxBefore);
        gm->level = c.level;
        SelectLevelManager::SetNextLevel();
        EXPECT_EQ(prefs().GetInt("max"), c.maxAfter) << "level " << c.level << ", max " << c.maxBefore;
    }
}

TEST_F(SelectLevelTest, PathMarchesTowardTheFirstLockedLevel) {
    prefs().SetInt("max", 3);
    Start();
    OpenSelectLevel();
    game::Lines* lines = select->lines;
    ASSERT_TRUE(lines->isDone);
    // The index is zero-based while "max" is counted from one, so the same number 3 names the
    // button of level 4, the first locked one.
    EXPECT_EQ(lines->max, 3) << "the button of level 4";
    // An empty list would let the loop below pass without checking a single dash.
    EXPECT_FALSE(lines->linesDisable.empty());
    // The dashes past the target lie beyond level 4 on the map.
    const glm::vec3 target = Level(4)->transform().position();
    for (engine::GameObject* d : lines->linesDisable) EXPECT_GT(d->transform().position().y, target.y - 0.5f);
    // Winning a level lays the path again toward the new target.
    prefs().SetInt("max", 4);
    // The path is laid when the map opens, so the map has to be left and entered again before the
    // new target shows.
    gm->ChangeState(game::Scene::HOME);
    OpenSelectLevel();
    EXPECT_EQ(lines->max, 4);
}

// The header's title keeps to the ribbon's band (43 % down its height, 17 %..69 % of it) and
// between the sparkles at 16 %..19 % and 81 %..84 % of its width.
TEST_F(SelectLevelTest, HeaderTitleSitsInTheRibbonBandBetweenTheSparkles) {
    Start();
    OpenSelectLevel();
    const auto ribbon = scene->Find("Canvas/SelectLevel/Header")->GetComponent<engine::RectTransform>()->rect();
    const auto title = scene->Find("Canvas/SelectLevel/Header/Title")->GetComponent<engine::RectTransform>()->rect();
    // Canvas y grows downward, so title.y is the upper edge and adding half the height gives the
    // centre.
    EXPECT_NEAR(title.y + title.h * 0.5f, ribbon.y + ribbon.h * 0.43f, 1.f);
    EXPECT_GE(title.y, ribbon.y + ribbon.h * 0.17f);
    EXPECT_LE(title.y + title.h, ribbon.y + ribbon.h * 0.69f);
    EXPECT_GE(title.x, ribbon.x + ribbon.w * 0.19f);
    EXPECT_LE(title.x + title.w, ribbon.x + ribbon.w * 0.81f);
    auto* text = scene->Find("Canvas/SelectLevel/Header/Title")->GetComponent<engine::Text>();
    EXPECT_TRUE(text->bestFit) << "a longer title shrinks rather than running onto the sparkles";
}

TEST_F(SelectLevelTest, EachWonLevelShowsItsBestStars) {
    struct Case {
        int level;
        int stored;  // -1: nothing stored
        int shown;   // 0: no stars under the node
    };
    // Stored numbers outside 0 to 3 are brought into range: 9 shows three stars and -4 none. A
    // stored 0 looks the same as nothing stored.
    const Case cases[] = {{1, 3, 3}, {2, 2, 2}, {3, 1, 1}, {4, -1, 0}, {5, 0, 0}, {6, 9, 3}, {7, -4, 0}};
    prefs().SetInt("max", 8);
    for (const Case& c : cases)
        if (c.stored != -1) prefs().SetInt("stars" + std::to_string(c.level), c.stored);
    Start();
    OpenSelectLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        auto* bl = Level(c.level)->gameObject().GetComponent<ButtonLevel>();
        EXPECT_EQ(bl->stars(), c.shown);
        int lit = 0, visible = 0;
        for (engine::Image* star : bl->imgStars) {
            ASSERT_NE(star, nullptr);
            visible += star->gameObject().activeInHierarchy();
            lit += star->gameObject().activeInHierarchy() && star->sprite == select->starOn;
        }
        // The three images appear together or not at all: a level with one star shows one lit and
        // two unlit, a level without stars shows no images.
        EXPECT_EQ(visible, c.shown > 0 ? 3 : 0);
        // If both states use the same sprite, all three images would count as lit for a level with
        // one star, so the lit count is compared only when the sprites differ.
        if (select->starOn != select->starOff) {
            EXPECT_EQ(lit, c.shown);
        }
    }
}

// Runs without the menu fixture, so it installs its own store and removes it at the end. The wins
// build on one another: 2 is kept, 1 does not lower it, 3 raises it, and 2 and 0 leave it at 3.
TEST(LevelStars, OnlyABetterResultIsKept) {
    engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
    const std::pair<int, int> wins[] = {{2, 2}, {1, 2}, {3, 3}, {2, 3}, {0, 3}};  // stars earned, kept
    for (auto [earned, kept] : wins) {
        SelectLevelManager::KeepStars(4, earned);
        EXPECT_EQ(SelectLevelManager::StoredStars(4), kept) << "after " << earned;
    }
    EXPECT_EQ(SelectLevelManager::StoredStars(5), 0) << "another level keeps its own";
    // Levels count from 1, so level 0 must be ignored without leaving a key in the store, even
    // with a full three stars.
    SelectLevelManager::KeepStars(0, 3);
    EXPECT_FALSE(engine::Prefs::Get().HasKey("stars0"));
    engine::Prefs::Set(nullptr);
}

// The header's ribbon stands clear of the coin box and the back button.
TEST_F(SelectLevelTest, HeaderRibbonClearsTheCoinBoxAndTheBackButton) {
    Start();
    OpenSelectLevel();
    auto rect = [&](const char* path) { return Find(path)->GetComponent<engine::RectTransform>()->rect(); };
    const engine::CanvasRect ribbon = rect("Canvas/SelectLevel/Header");
    const engine::CanvasRect coin = rect("Canvas/SelectLevel/Coin");
    const engine::CanvasRect back = rect("Canvas/SelectLevel/btnBack");
    // From left to right stand the back button, the ribbon and the coin box. Both gaps are
    // measured edge to edge and must be at least 12 canvas pixels, so an overlap, which gives a
    // negative gap, fails as well.
    EXPECT_GE(coin.x - (ribbon.x + ribbon.w), 12.f);
    EXPECT_GE(ribbon.x - (back.x + back.w), 12.f);
}
