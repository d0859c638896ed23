/*
 * Checks the home screen: what each button does, the coin label, the sliding right column, the
 * reward badges and the sound and music switches. Each test starts the program on a store it may
 * have prepared, presses buttons, and then compares the GameManager's state, the store and the
 * logged events with what the screen shows. Many checks leave the home screen and come back, since
 * showing the screen is what restarts the slide and updates the badges.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/PanelSetting.h"

using game::Scene;
using menus_test::MenuFixture;

namespace {

struct HomeTest : MenuFixture {
    // Makes an image-less sprite that carries only a name, so a test can tell which picture a
    // button was given.
    engine::SpritePtr Sprite(const char* name) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = name;
        return s;
    }
    // Distinct stand-ins for the four toggle pictures (no renderer in tests).
    void ToggleSprites() {
        // Index 0 is the off picture and index 1 the on picture. The lists belong to gm, so they
        // must be filled again after each Start and before the settings panel opens.
        gm->checksSound = {Sprite("sound_off"), Sprite("sound_on")};
        gm->checksMusic = {Sprite("music_off"), Sprite("music_on")};
    }
    std::string Shown(const char* path) {
        auto* img = scene->Find(path)->GetComponent<engine::Image>();
        return img->sprite ? img->sprite->name : "";
    }
};

constexpr const char* kSound = "Canvas/Home/panelSetting/Panel/RowSound/btnSound";
constexpr const char* kMusic = "Canvas/Home/panelSetting/Panel/RowMusic/btnMusic";

}  // namespace

TEST_F(HomeTest, EveryButtonDoesItsActionAndLogsItsEvent) {
    struct Case {
        const char* button;
        const char* event;  // "" for none
        Scene screen;
        bool storePage;
    };
    const Case cases[] = {
        {"btnPlay", "mode_classic_play", Scene::SELECTLEVEL, false},
        {"btnEndless", "mode_infinity_play", Scene::GAMEPLAY, false},
        {"btnShop", "plane_shop_click", Scene::SHOP, false},
        {"RightFrame/btnSpin", "spin_click", Scene::HOME, false},
        {"RightFrame/btnDaily", "daily_reward_click", Scene::HOME, false},
        {"RightFrame/btnShopIAP", "iap_click", Scene::HOME, false},
        {"btnRanking", "ranking_click", Scene::HOME, false},
        {"btnRate", "", Scene::HOME, true},
        {"btnMoreGame", "", Scene::HOME, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Start();
        // Start-up may log events or open pages of its own; clearing both lists here leaves just
        // the effects of the press.
        analytics->names.clear();
        opened.clear();
        Press(ButtonAt(("Canvas/Home/" + std::string(c.button)).c_str()));
        if (*c.event) {
            // Compares the whole list, so a second event or a repeated one fails as well as a
            // missing one.
            EXPECT_EQ(analytics->names, std::vector<std::string>{c.event});
        } else {
            EXPECT_TRUE(analytics->names.empty());
        }
        EXPECT_EQ(game::GameManager::scene, c.screen);
        EXPECT_EQ(opened, c.storePage ? std::vector<std::string>{"market://details?id=com.vexar.raid"}
                                      : std::vector<std::string>{});
    }
}

TEST_F(HomeTest, ClassicAndEndlessSetTheModeAndEndlessAlwaysStartsAtLevelOne) {
    Start();
    gm->level = 7;
    // Set to the opposite of what Play should give, so the check proves that the button clears it.
    // The level of 7 must survive classic mode, while endless mode puts it back to 1.
    gm->isEndless = true;
    Press(ButtonAt("Canvas/Home/btnPlay"));
    EXPECT_FALSE(gm->isEndless);
    EXPECT_EQ(gm->level, 7);
    gm->ChangeState(Scene::HOME);
    Frame();
    Press(ButtonAt("Canvas/Home/btnEndless"));
    EXPECT_TRUE(gm->isEndless);
    EXPECT_EQ(gm->level, 1);
    EXPECT_EQ(game::GameManager::scene, Scene::GAMEPLAY);
}

TEST_F(HomeTest, CoinLabelFollowsTheBalance) {
    // The balance has to be in the store before Start, which is when it is loaded.
    prefs().SetInt("coin", 120);
    Start();
    EXPECT_EQ(home->txtCoin->text, "120");
    gm->ChangeCoin(250);
    EXPECT_EQ(home->txtCoin->text, "370");
    // 370 - 1000 would be -630. The whole change is dropped: the balance is neither taken below
    // zero nor cut to 0.
    gm->ChangeCoin(-1000);  // refused
    EXPECT_EQ(home->txtCoin->text, "370");
}

TEST_F(HomeTest, RightColumnSlidesInEachTimeTheScreenShows) {
    Start();
    gm->ChangeState(Scene::SELECTLEVEL);
    Frame();
    gm->ChangeState(Scene::HOME);
    engine::Transform* column = home->rightFrameTrans;
    // Read before any frame is stepped, so the column must already be at its starting offset when
    // the screen appears; otherwise it would flash at its resting place first. The division by 100
    // turns pixels into units.
    EXPECT_FLOAT_EQ(column->localPosition().x, game::HomeManager::kSlideFrom / 100.f);
    Run(0.4f);
    // At 0.4 s the column is still on its way, and by 0.8 s it must sit exactly at 0.
    EXPECT_GT(column->localPosition().x, 0.f);
    EXPECT_LT(column->localPosition().x, 0.7f);
    Run(0.4f);
    EXPECT_FLOAT_EQ(column->localPosition().x, 0.f);
}

TEST_F(HomeTest, BadgesShowWhatIsWaiting) {
    Start();
    Frame();
    engine::GameObject* spin = scene->Find("Canvas/Home/RightFrame/btnSpin/redPoint");
    engine::GameObject* daily = scene->Find("Canvas/Home/RightFrame/btnDaily/redPoint");
    ASSERT_TRUE(spin && daily);
    EXPECT_TRUE(spin->activeSelf()) << "a fresh store has its free spin";
    EXPECT_TRUE(daily->activeSelf()) << "and today's reward";
    // Uses up today's reward and the free spin directly in the data, then leaves and shows home
    // again so that the badges are read afresh.
    dm->SetDaily();
    dm->SetRotateFreeSpin();
    gm->ChangeState(Scene::SELECTLEVEL);
    Frame();
    gm->ChangeState(Scene::HOME);
    Run(0.1f);
    EXPECT_FALSE(daily->activeSelf());
    // The expected value is the spin data's own flag, so this checks that badge and data agree,
    // whichever state that is.
    EXPECT_EQ(spin->activeSelf(), dm->spin.rotateFree);
}

TEST_F(HomeTest, TogglesStoreTheInverseFlagAndShowTheirState) {
    struct Case {
        const char* button;
        const char* key;
        // A pointer to the member lets one loop test both switches through the same steps.
        bool game::GameManager::*flag;
        const char* on;
        const char* off;
    };
    const Case cases[] = {{kSound, "sound", &game::GameManager::sound, "sound_on", "sound_off"},
                          {kMusic, "music", &game::GameManager::music, "music_on", "music_off"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case ends with its switch stored as off, so a fresh store is needed for the next
        // one to begin with both on.
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        Start();
        ToggleSprites();
        Press(ButtonAt("Canvas/Home/btnSetting"));
        ASSERT_TRUE(home->panelSetting->gameObject().activeSelf());
        EXPECT_EQ(Shown(c.button), c.on);
        // Three toggles in all: off, on and off again. The last one leaves 1 in the store, so that
        // the restart below has something other than the default to bring back.
        ButtonAt(c.button)->onClick.Invoke();
        EXPECT_FALSE(gm->*c.flag);
        EXPECT_EQ(prefs().GetInt(c.key), 1) << "1 = off";
        EXPECT_EQ(Shown(c.button), c.off);
        ButtonAt(c.button)->onClick.Invoke();
        EXPECT_TRUE(gm->*c.flag);
        EXPECT_EQ(prefs().GetInt(c.key), 0);
        EXPECT_EQ(Shown(c.button), c.on);
        ButtonAt(c.button)->onClick.Invoke();
        // Closing and opening again shows the stored state.
        Press(ButtonAt("Canvas/Home/panelSetting/Panel/btnExit"));
        EXPECT_FALSE(home->panelSetting->gameObject().activeSelf());
        // Restarts on the same store. The flag now comes from the saved value, and the panel must
        // show the off picture the first time it opens.
        Start();
        ToggleSprites();
        EXPECT_FALSE(gm->*c.flag);
        Press(ButtonAt("Canvas/Home/btnSetting"));
        EXPECT_EQ(Shown(c.button), c.off);
    }
}

// A press anywhere on a settings row toggles it once, on its icon or on its name.
TEST_F(HomeTest, TheWholeSettingsRowToggles) {
    struct Case {
        const char* row;
        const char* part;
        bool game::GameManager::*flag;
    };
    const Case cases[] = {{"RowSound", "btnSound", &game::GameManager::sound},
                          {"RowSound", "Label", &game::GameManager::sound},
                          {"RowMusic", "Label", &game::GameManager::music},
                          {"RowMusic", "btnMusic", &game::GameManager::music}};
    for (const Case& c : cases) {
        const std::string row = std::string("Canvas/Home/panelSetting/Panel/") + c.row;
        SCOPED_TRACE(row + "/" + c.part);
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        Start();
        Press(ButtonAt("Canvas/Home/btnSetting"));
        ASSERT_TRUE(gm->*c.flag);
        // Catches a press handled by both the icon and its row: two toggles would cancel out and
        // leave the flag true. The second click shows that the same spot also switches it back on.
        Click(row + "/" + c.part);
        EXPECT_FALSE(gm->*c.flag);
        Click(row + "/" + c.part);
        EXPECT_TRUE(gm->*c.flag);
    }
}
