/*
 * Checks the cards that introduce new enemy kinds and the banner that names a boss. Each test
 * builds a CardWorld, calls EnemyCard's static functions and finds the resulting objects by path
 * under the manager's transform. The list of kinds already met lives in the preferences under
 * kSeenKey, so tests read it there or seed it through the constructor.
 */
#include <gtest/gtest.h>

#include "EnemyTestScene.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "levels/EnemyCard.h"

using namespace game;
using game::testing::EnemyTestScene;

namespace {

struct CardWorld : EnemyTestScene {
    GamePlayManager* gpm = nullptr;
    explicit CardWorld(std::string stored = "") {
        // A fresh in-memory store keeps one test's seen list out of the next. It must be in place
        // before the seed is written through Get().
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        if (!stored.empty()) engine::Prefs::Get().SetString(EnemyCard::kSeenKey, stored);
        engine::GameObject* hud = scene->CreateObject("HUD");
        hud->AddComponent<engine::RectTransform>();
        gpm = hud->AddComponent<GamePlayManager>();
    }
    engine::GameObject* Card() {
        // Null means no card was built yet, which differs from a card that is built but hidden.
        engine::Transform* t = gpm->transform().Find("EnemyCard/card");
        return t ? &t->gameObject() : nullptr;
    }
    std::string Name() { return gpm->transform().Find("EnemyCard/card/txtName")->gameObject().GetComponent<engine::Text>()->text; }
};

// Slots: 1 is Enemy2 (no card), 21 Enemy19, 25 Enemy23 (no card: it comes out of a brood mother),
// 26 Enemy24.
TEST(EnemyCard, EachKindIsIntroducedOnceAndTheSeenListIsKept) {
    CardWorld w;
    EXPECT_FALSE(EnemyCard::MeetKinds({0, 1, 25}));
    EXPECT_FALSE(w.Card());
    // One card a wave: the first new kind; the other waits for a later wave.
    EXPECT_TRUE(EnemyCard::MeetKinds({1, 21, 26}));
    ASSERT_TRUE(w.Card());
    EXPECT_TRUE(w.Card()->activeSelf());
    EXPECT_EQ(w.Name(), "Sharpshooter");
    EXPECT_EQ(engine::Prefs::Get().GetString(EnemyCard::kSeenKey), "Enemy19");
    // Shown in game time, over play: gone after its seconds.
    w.Step(EnemyCard::kCardSeconds - 0.2f);
    EXPECT_TRUE(w.Card()->activeSelf());
    w.Step(0.4f);
    EXPECT_FALSE(w.Card()->activeSelf());

    // Enemy19 is now on the list, so slot 26 gets its turn; the repeat below finds both listed.
    EXPECT_TRUE(EnemyCard::MeetKinds({21, 26}));
    EXPECT_EQ(w.Name(), "Fan Gunner");
    EXPECT_FALSE(EnemyCard::MeetKinds({21, 26}));
    EXPECT_EQ(engine::Prefs::Get().GetString(EnemyCard::kSeenKey), "Enemy19,Enemy24");
}

TEST(EnemyCard, AStoredListWithGapsAndUnknownNamesStillCounts) {
    CardWorld w(",,Enemy99,Enemy24,,");
    EXPECT_FALSE(EnemyCard::MeetKinds({26}));
    EXPECT_TRUE(EnemyCard::MeetKinds({21}));
    EXPECT_TRUE(EnemyCard::Seen("Enemy19"));
    EXPECT_TRUE(EnemyCard::Seen("Enemy24"));
}

TEST(EnemyCard, TheBossBannerCarriesTheName) {
    CardWorld w;
    EnemyCard::AnnounceBoss("Night Owl");
    engine::Transform* banner = w.gpm->transform().Find("EnemyCard/bossBanner");
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->gameObject().activeSelf());
    EXPECT_EQ(banner->Find("txtBoss")->gameObject().GetComponent<engine::Text>()->text, "Night Owl");
    w.Step(EnemyCard::kBannerSeconds + 0.2f);
    EXPECT_FALSE(banner->gameObject().activeSelf());
}

}  // namespace
