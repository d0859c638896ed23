// Every object under the Canvas is reachable by one path: two siblings with the same name make
// lookups by name find whichever came first.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../support/WholeGameScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "shell/GameManager.h"

namespace {

// Walks the tree depth first and compares names among siblings only, because every call starts
// with its own empty map. Two siblings named A with a child B each add the path of A alone, since
// the two B objects have different parents.
void CollectDuplicates(engine::Transform& t, const std::string& path, std::vector<std::string>& dups) {
    std::map<std::string, int> seen;
    for (engine::Transform* c : t.children()) {
        const std::string p = path + "/" + c->gameObject().name();
        // Testing for exactly 2 lists a path once, at its second holder; a third sibling of that
        // name adds nothing.
        if (++seen[c->gameObject().name()] == 2) dups.push_back(p);
        CollectDuplicates(*c, p, dups);
    }
}

struct UiPathsTest : gametest::WholeGameScene {
    std::vector<std::string> Duplicates(const char* root) {
        std::vector<std::string> dups;
        engine::GameObject* go = scene->Find(root);
        // A root that isn't found fails the test here, so the empty list returned then can't pass
        // for a clean tree.
        EXPECT_NE(go, nullptr) << root;
        if (go) CollectDuplicates(go->transform(), root, dups);
        return dups;
    }
};

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& p : v) s += "\n  " + p;
    return s;
}

TEST_F(UiPathsTest, EveryPathUnderTheGameplayScreenIsUnique) {
    const auto dups = Duplicates("Canvas/GamePlay");
    EXPECT_TRUE(dups.empty()) << "paths held by more than one object:" << Join(dups);
}

TEST_F(UiPathsTest, EveryPathUnderTheCanvasIsUniqueOnEveryScreen) {
    for (game::Scene s : {game::Scene::HOME, game::Scene::SELECTLEVEL, game::Scene::SHOP, game::Scene::GAMEPLAY}) {
        game::GameManager::Instance()->ChangeState(s);
        // Ten frames, about 0.17 seconds, run after the change so the tree is walked as the screen
        // has it in play.
        for (int i = 0; i < 10; ++i) scene->Step(1 / 60.f);
        const auto dups = Duplicates("Canvas");
        EXPECT_TRUE(dups.empty()) << "on screen " << game::ToString(s) << ", paths held by more than one object:"
                                  << Join(dups);
    }
}

}  // namespace
