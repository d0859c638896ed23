/*
 * Checks that coin labels are refreshed when their screen is shown, and not only when something
 * announces a change. For each screen the test reads the label once, moves to gameplay, spends
 * coins there, then shows the screen again and compares the label with the new balance.
 */
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "menus/PanelShop.h"

namespace {

struct CoinLabelsTest : menus_test::MenuFixture {
    enum class Shown { Home, LevelMap, ItemShop, Hangar };
    // Brings up one screen the way the menus do. The item shop lies under SelectLevel, so the
    // level map has to be opened before it. The two frames at the end give the screen time to
    // update its label before it is read.
    void Show(Shown what) {
        switch (what) {
            case Shown::Home:
                gm->ChangeState(game::Scene::HOME);
                break;
            case Shown::LevelMap:
                OpenSelectLevel();
                break;
            case Shown::ItemShop:
                OpenSelectLevel();
                game::PanelShop::Open(1);
                break;
            case Shown::Hangar:
                gm->ChangeState(game::Scene::SHOP);
                break;
        }
        Frames(2);
    }
};

}  // namespace

// A continue paid in play changes the balance without telling the menus' coin labels; each screen
// shown afterwards shows what is stored.
TEST_F(CoinLabelsTest, EveryScreenShowsTheStoredBalanceWhenShown) {
    struct Case {
        const char* screen;
        std::string label;
        Shown show;
    };
    const Case cases[] = {
        {"home", "Canvas/Home/Coin/txtCoin", Shown::Home},
        {"level map", "Canvas/SelectLevel/Coin/txtCoin", Shown::LevelMap},
        {"item shop", "Canvas/SelectLevel/PanelShop/Coin/txtCoin", Shown::ItemShop},
        {"hangar", "Canvas/Shop/Coin/txtCoin", Shown::Hangar},
    };
    for (const Case& c : cases) {
        StartWithCoins(5000);
        Show(c.show);
        // Establishes the old number first, so that the later 4500 proves a refresh and not just a
        // correct first drawing.
        ASSERT_EQ(TextAt(c.label), "5000") << c.screen;
        gm->ChangeState(game::Scene::GAMEPLAY);
        Frames(2);
        gm->ChangeCoin(-500);  // a continue
        Show(c.show);
        EXPECT_EQ(TextAt(c.label), "4500") << c.screen;
    }
}
