#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MenuFixture.h"
#include "engine/core/Transform.h"

namespace {

struct UniquePathsTest : menus_test::MenuFixture {
    // Every sibling of every object under `t` has its own name; the clashes, as paths.
    static void Clashes(engine::Transform& t, const std::string& path, std::vector<std::string>& out) {
        std::set<std::string> seen;
        for (engine::Transform* c : t.children()) {
            const std::string p = path + "/" + c->gameObject().name();
            if (!seen.insert(c->gameObject().name()).second) out.push_back(p);
            Clashes(*c, p, out);
        }
    }
};

}  // namespace

// Each menu screen, once shown with what it spawns (the level map's path, the arrow, the item shop,
// the hangar's ships), names every object by a path of its own.
TEST_F(UniquePathsTest, MenuScreensHaveNoTwoObjectsOnOnePath) {
    prefs().SetInt("max", 4);
    Start(Options{.itemShop = true});
    Press(ButtonAt("Canvas/Home/btnSetting"));
    OpenSelectLevel();
    Press(Level(2));
    gm->ChangeState(game::Scene::SHOP);
    Run(0.2f);
    for (const char* screen : {"Home", "SelectLevel", "Shop"}) {
        std::vector<std::string> clashes;
        engine::GameObject* root = Find(std::string("Canvas/") + screen);
        ASSERT_NE(root, nullptr) << screen;
        Clashes(root->transform(), std::string("Canvas/") + screen, clashes);
        EXPECT_TRUE(clashes.empty()) << screen << ": " << ::testing::PrintToString(clashes);
    }
}
