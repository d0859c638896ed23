// Every object under the Canvas is reachable by one path: two siblings with the same name make
// lookups by name find whichever came first.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "engine/app/EngineServices.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "gameplay/GamePlayManager.h"
#include "shell/GameManager.h"
#include "shell/PopupManager.h"
#include "shell/ScreenManager.h"

namespace {

// Names are counted per parent, since equal names in different branches still give different
// paths. A name is reported when its count reaches 2, so three siblings called Icon yield one
// entry. Children of duplicates are walked too, but a path doubled only through its parents is
// reported at the parent.
void CollectDuplicates(engine::Transform& t, const std::string& path, std::vector<std::string>& dups) {
    std::map<std::string, int> seen;
    for (engine::Transform* c : t.children()) {
        const std::string p = path + "/" + c->gameObject().name();
        if (++seen[c->gameObject().name()] == 2) dups.push_back(p);
        CollectDuplicates(*c, p, dups);
    }
}

struct UiPathsTest : ::testing::Test {
    std::unique_ptr<engine::Scene> scene;
    void SetUp() override {
        // These settings are static and outlive a test, so they are put back before the scene is
        // built from them.
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Audio::Init(true);
        engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        game::GameManager::scene = game::Scene::HOME;
        game::ScreenManager::PanelList.clear();
        game::PopupManager::popupsDict.clear();
        game::PopupManager::activePopups.clear();
        scene = std::make_unique<engine::Scene>("Game");
        engine::services::PrepareScene(*scene);
        game::BuildGameScene(*scene);
        scene->Begin();
        scene->Step(1 / 60.f);
    }
    void TearDown() override {
        // The scene goes before the prefs, so objects still find the store in place while they are
        // destroyed.
        scene.reset();
        engine::Prefs::Set(nullptr);
        engine::Time::Reset();
    }
    std::vector<std::string> Duplicates(const char* root) {
        std::vector<std::string> dups;
        engine::GameObject* go = scene->Find(root);
        // ASSERT cannot be used in a function that returns a value. A missing root records a
        // failure here and gives an empty list, which alone would look like success.
        EXPECT_NE(go, nullptr) << root;
        if (go) CollectDuplicates(go->transform(), root, dups);
        return dups;
    }
};

// Puts each path on a line of its own for the failure message; an empty list gives an empty
// string.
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
        // The screens are visited one after another in the same scene, so objects left behind by
        // an earlier screen are included in the later checks.
        game::GameManager::Instance()->ChangeState(s);
        // Gives the newly selected screen ten frames to settle before its tree is read.
        for (int i = 0; i < 10; ++i) scene->Step(1 / 60.f);
        const auto dups = Duplicates("Canvas");
        EXPECT_TRUE(dups.empty()) << "on screen " << game::ToString(s) << ", paths held by more than one object:"
                                  << Join(dups);
    }
}

}  // namespace
