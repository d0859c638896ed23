/*
 * Checks the two managers that open screens and popups by name from registered prefabs. A screen
 * is created once, kept in a static panel list and initialised again on each opening, while the
 * one shown before is hidden. Popups are also reused, but they stack: being activated puts a popup
 * on top of its siblings and gives it a mask behind its content. Prefabs must be registered before
 * anything is opened and are cleared after the scene is gone.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "shell/BasePopup.h"
#include "shell/BaseScreen.h"
#include "shell/PopupManager.h"
#include "shell/ScreenManager.h"
#include "ShellFixture.h"

namespace {

// Counts initialisations. The using line keeps the other overloads of Init visible, which the
// override below would otherwise hide.
struct CountingScreen : game::BaseScreen {
    using BaseScreen::Init;
    int inits = 0;
    void Init() override { ++inits; }
};

engine::Prefab ScreenTemplate(const char* name) {
    return {name, [name](engine::Scene& s, engine::Transform* parent) {
                engine::GameObject* go = s.CreateObject(name, parent);
                go->AddComponent<CountingScreen>();
                return go;
            }};
}

engine::Prefab PopupTemplate(const char* name) {
    return {name, [name](engine::Scene& s, engine::Transform* parent) {
                engine::GameObject* go = s.CreateObject(name, parent);
                go->AddComponent<game::BasePopup>()->NoScale = true;
                return go;
            }};
}

}  // namespace

struct ScreensTest : ShellFixture {
    game::ScreenManager* screens = nullptr;
    game::PopupManager* popups = nullptr;
    // A weak handle that turns false when the object is destroyed, so it can be tested after the
    // manager has started.
    engine::Ref<engine::GameObject> stray;
    void SetUp() override {
        ShellFixture::SetUp();
        // The managers look prefabs up by folder and name, so ShowScreen("UISpin") needs the entry
        // "Screens/UISpin".
        engine::Resources::RegisterPrefab("Screens/UISpin", ScreenTemplate("UISpin"));
        engine::Resources::RegisterPrefab("Screens/UIShopIAP", ScreenTemplate("UIShopIAP"));
        engine::Resources::RegisterPrefab("Popups/A", PopupTemplate("A"));
        engine::Resources::RegisterPrefab("Popups/B", PopupTemplate("B"));
        engine::Resources::RegisterPrefab("Popups/Mask", {"Mask", [](engine::Scene& s, engine::Transform* parent) {
                                                             return s.CreateObject("Mask", parent);
                                                         }});
        engine::GameObject* sg = scene->CreateObject("ScreenManager");
        // Placed under the manager before it starts, to show that it empties its own children.
        stray = scene->CreateObject("placed in the scene", &sg->transform());
        screens = sg->AddComponent<game::ScreenManager>();
        popups = scene->CreateObject("PopupManager")->AddComponent<game::PopupManager>();
        scene->Begin();
        scene->Step(1 / 60.f);
    }
    // Registrations are global, so they are removed to keep them from other tests, but after the
    // scene that was built from them.
    void TearDown() override {
        ShellFixture::TearDown();
        engine::Resources::ClearPrefabs();
    }
    // Creating and opening are separate steps; the activation is what puts the popup on top.
    engine::GameObject* Popup(const char* name) {
        engine::GameObject* go = popups->CreatePopup(name);
        go->SetActive(true);
        return go;
    }
};

TEST_F(ScreensTest, ObjectsPlacedUnderAManagerAreGoneAfterStart) { EXPECT_FALSE(stray); }

TEST_F(ScreensTest, OpeningTwiceKeepsOneInstanceAndInitsAgain) {
    screens->ShowScreen("UISpin");
    screens->ShowScreen("UISpin");
    ASSERT_EQ(screens->transform().childCount(), 1);
    auto* spin = screens->transform().GetChild(0)->gameObject().GetComponent<CountingScreen>();
    // The object carries the "(Clone)" suffix, while the manager reports the active screen without
    // it.
    EXPECT_EQ(spin->gameObject().name(), "UISpin(Clone)");
    EXPECT_EQ(spin->inits, 2);
    EXPECT_EQ(screens->ActiveScreenName(), "UISpin");
}

TEST_F(ScreensTest, OpeningAnotherScreenHidesTheFirst) {
    screens->ShowScreen("UISpin");
    screens->ShowScreen("UIShopIAP");
    EXPECT_FALSE(game::ScreenManager::PanelList["UISpin"]->activeSelf());
    EXPECT_TRUE(game::ScreenManager::PanelList["UIShopIAP"]->activeSelf());
}

TEST_F(ScreensTest, MissingScreenTemplateStoresNothing) {
    screens->ShowScreen("Nope");
    // Uses count, because operator[] would insert the missing key and spoil the check.
    EXPECT_EQ(game::ScreenManager::PanelList.count("Nope"), 0u);
}

TEST_F(ScreensTest, NewPopupGoesAboveTheOpenOnes) {
    engine::Transform& group = popups->transform();
    engine::GameObject* a = Popup("A");
    engine::GameObject* b = Popup("B");
    EXPECT_GT(b->transform().GetSiblingIndex(), a->transform().GetSiblingIndex());
    // Reopening the top popup must leave it on top.
    b->SetActive(false);
    b->SetActive(true);
    EXPECT_GT(b->transform().GetSiblingIndex(), a->transform().GetSiblingIndex());
    b->SetActive(false);
    a->SetActive(false);
    a->SetActive(true);
    // B was above A until now. With both closed, opening A moves it to the last index, childCount
    // - 1, past the hidden B.
    EXPECT_EQ(a->transform().GetSiblingIndex(), group.childCount() - 1);
    EXPECT_EQ(popups->TopPopupName(), "A");
}

TEST_F(ScreensTest, MaskIsAddedOnceAndDrawnBehindTheContent) {
    engine::GameObject* a = Popup("A");
    a->SetActive(false);
    a->SetActive(true);
    int masks = 0;
    // Adds 1 for each child whose name matches. Reopening must find the mask from the first time
    // and not add another.
    for (engine::Transform* c : a->transform().children()) masks += c->gameObject().name() == "Mask(Clone)";
    EXPECT_EQ(masks, 1);
    // Children are drawn in order, so index 0 puts the mask behind the rest.
    EXPECT_EQ(a->transform().GetChild(0)->gameObject().name(), "Mask(Clone)");
    EXPECT_EQ(popups->CreatePopup("A"), a);
}
