/*
 * Tests the game's manager at two sizes. The small fixture has only the manager, the bus and the
 * sound manager, and covers stored settings and the coin balance; the large one builds the whole
 * game scene over a stub level host and moves between screens. Preferences are set before the
 * scene starts, because start-up acts on them. Screen, game state, time scale, coin labels and
 * level host are static, so fixtures and tests have to bring them to a known state themselves. A
 * last test checks that every hook by which lower layers call upward gets set.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "app/Wiring.h"
#include "data/DataManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayLinks.h"
#include "gameplay/PlayerController.h"
#include "levels/LevelHost.h"
#include "levels/ValidateAssets.h"
#include "services/GPGSManager.h"
#include "shell/EventDispatcher.h"
#include "shell/GameManager.h"
#include "shell/LoadingManager.h"
#include "shell/SoundManager.h"
#include "ShellFixture.h"
#include "data/DataManager.h"
#include "data/Money.h"

using game::EventID;
using game::GameManager;

namespace {

// Counts the level resets the wave loader asks for.
struct CountingHost : game::LevelHost {
    int resets = 0;
    int CurrentLevel() override { return 1; }
    // State is read from and written to the game-play manager's own static, so the stub and the
    // game cannot disagree about it.
    game::StateGame GameState() override { return game::GamePlayManager::state; }
    void SetGameState(game::StateGame s) override { game::GamePlayManager::state = s; }
    void ChangeState(game::StateGame s) override { game::GamePlayManager::state = s; }
    bool ShipDead() override { return false; }
    bool LoadingActive() override { return false; }
    engine::Transform* MeteorContainer() override { return nullptr; }
    void SetSafe(const std::vector<glm::vec3>&) override {}
    void SetUnSafe(const std::vector<glm::vec3>&) override {}
    void SetInfoWave(const std::string&, int) override {}
    // The one call that is counted: the screen tests use it to tell leaving gameplay from moving
    // between menus.
    bool ResetPlayerSide() override {
        ++resets;
        return true;
    }
    void SetRocket(int) override {}
    void SpawnBonusPickup(glm::vec3, game::TypeBullet) override {}
    bool IsEnemy(const engine::GameObject&) override { return false; }
    bool IsMeteor(const engine::GameObject&) override { return false; }
    void InitGridEnemy(engine::GameObject&, const game::EnemyEntry&) override {}
    void InitPathEnemy(engine::GameObject&, const std::string&, const game::InfoEnemy&, float, bool) override {}
    void InitMeteor(engine::GameObject&, const game::InfoEnemy&) override {}
    void LevelLoadFailed(int, const std::string&) override {}
};

}  // namespace

// A manager with the bus and the sound manager, no screens.
struct GameManagerTest : ShellFixture {
    GameManager* gm = nullptr;
    int coinPosts = 0;
    game::Subscription onCoin;
    // Called by each test rather than from SetUp, so that preferences can be stored before the
    // manager reads them.
    void Start() {
        gm = scene->CreateObject("GameManager")->AddComponent<GameManager>();
        scene->CreateObject("EventDispatcher")->AddComponent<game::EventDispatcher>();
        auto* sm = scene->CreateObject("SoundManager")->AddComponent<game::SoundManager>();
        // The manager mutes or unmutes this source according to the music setting, so it is
        // assigned before the scene begins.
        sm->SoundBG = scene->CreateObject("SoundBG")->AddComponent<engine::AudioSource>();
        scene->Begin();
        // Subscribed before the first step, so posts made during start-up count too; tests that
        // count posts set the counter to 0 afterwards.
        onCoin = game::EventDispatcher::Subscribe<EventID::Coin>([this] { ++coinPosts; });
        scene->Step(1 / 60.f);  // Start -> Init
    }
};

TEST_F(GameManagerTest, FirstStartWritesDefaultsAndTurnsSoundOn) {
    Start();
    EXPECT_EQ(prefs->GetInt("power"), 1);
    // The key itself is asked for: a balance of 0 has to be written, not merely assumed.
    ASSERT_TRUE(prefs->HasKey("coin"));
    EXPECT_EQ(prefs->GetInt("coin"), 0);
    // The sound and music settings are not written at first start, and a missing one counts as on.
    EXPECT_FALSE(prefs->HasKey("sound"));
    EXPECT_FALSE(prefs->HasKey("music"));
    EXPECT_TRUE(gm->sound);
    EXPECT_TRUE(gm->music);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.f);
    EXPECT_FALSE(game::SoundManager::Instance()->SoundBG->mute());
}

TEST_F(GameManagerTest, StoredSoundOffSilencesAndToggleStoresOn) {
    // The stored values are inverted: 1 means off and 0 means on.
    prefs->SetInt("sound", 1);
    prefs->SetInt("music", 1);
    Start();
    EXPECT_FALSE(gm->sound);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.f);
    EXPECT_TRUE(game::SoundManager::Instance()->SoundBG->mute());
    // Sound acts on the volume of the listener, from 0 back to 1, while music only mutes or
    // unmutes the background source. Each toggle also stores its new value, here 1 to 0.
    gm->ChangeSound(nullptr);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.f);
    EXPECT_EQ(prefs->GetInt("sound"), 0);
    gm->ChangeMusic(nullptr);
    EXPECT_FALSE(game::SoundManager::Instance()->SoundBG->mute());
    EXPECT_EQ(prefs->GetInt("music"), 0);
}

TEST_F(GameManagerTest, ChangeCoinRefusesToGoBelowZero) {
    struct Case {
        int balance, delta, expected;
        bool posted;
    };
    // 499 - 500 would be -1, so the whole change is refused: the balance stays 499 instead of
    // dropping to 0, and nothing is posted. 500 - 500 is exactly 0 and goes through.
    for (const Case c : {Case{499, -500, 499, false}, Case{500, -500, 0, true}, Case{0, 250, 250, true}}) {
        SCOPED_TRACE(c.balance);
        // Renews the fixture by hand so each case has its own scene and preferences; the framework
        // tears down the last one.
        TearDown();
        SetUp();
        prefs->SetInt("coin", c.balance);
        Start();
        // Leaves out posts made by start-up, so only ChangeCoin is counted.
        coinPosts = 0;
        gm->ChangeCoin(c.delta);
        EXPECT_EQ(prefs->GetInt("coin"), c.expected);
        EXPECT_EQ(gm->coin, c.expected);
        EXPECT_EQ(coinPosts, c.posted ? 1 : 0);
    }
}

// The balance goes through the data store when there is one: its cap, its record, and a publish
// to the coin labels; without one the same arithmetic runs on the preference.
TEST_F(GameManagerTest, ChangeCoinKeepsTheStoresCapAndPublishesToCoinLabels) {
    struct Case {
        int balance, delta, expected;
        bool changed;
    };
    // 999'999'990 + 100 passes the cap and ends on it. Adding 1 at the cap leaves the balance as
    // it was but still counts as a change and is published. 2'000'000'000 twice is 4'000'000'000,
    // more than a 32-bit int holds, so the sum needs a wider type before it is capped.
    const Case cases[] = {{999'999'990, 100, game::DataManager::kMaxCoin, true},
                          {game::DataManager::kMaxCoin, 1, game::DataManager::kMaxCoin, true},
                          {2'000'000'000, 2'000'000'000, game::DataManager::kMaxCoin, true},
                          {499, -500, 499, false},
                          {700, -500, 200, true}};
    for (const bool withStore : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.balance) + (withStore ? " with the data store" : " alone"));
            TearDown();
            SetUp();
            game::Money::Reset();
            prefs->SetInt("coin", c.balance);
            game::DataManager* dm = nullptr;
            // Added before Start, so the store is there when the manager starts up.
            if (withStore) dm = scene->CreateObject("DataManager")->AddComponent<game::DataManager>();
            Start();
            int published = 0;
            game::Money::OnChangeCoin.Add([&] { ++published; });
            coinPosts = 0;
            gm->ChangeCoin(c.delta);
            EXPECT_EQ(prefs->GetInt("coin"), c.expected);
            EXPECT_EQ(gm->coin, c.expected);
            if (dm) {
                EXPECT_EQ(dm->coin, c.expected);
            }
            EXPECT_EQ(published, c.changed ? 1 : 0);
            // A refused change publishes nothing, so there is no new balance in Money to compare.
            if (c.changed) {
                EXPECT_EQ(game::Money::coin(), c.expected);
            }
            EXPECT_EQ(coinPosts, c.changed ? 1 : 0);
            // The listener added above refers to a counter local to this turn, so Money is reset
            // before that counter goes away.
            game::Money::Reset();
        }
    }
}

TEST_F(GameManagerTest, InstanceOnDemandAndLaterDuplicateDestroysItself) {
    Start();
    EXPECT_EQ(GameManager::Instance(), gm);
    engine::Ref<engine::GameObject> dup(scene->CreateObject("GameManager"));
    dup->AddComponent<GameManager>();
    scene->Step(1 / 60.f);
    // The later manager removes its whole object within one step, and the first one stays the
    // instance.
    EXPECT_FALSE(dup);
    EXPECT_EQ(GameManager::Instance(), gm);
}

// The assembled "Game" scene.
struct GameSceneTest : ShellFixture {
    CountingHost host;
    GameManager* gm = nullptr;
    void SetUp() override {
        ShellFixture::SetUp();
        // Set before the scene is built and begun, so whatever asks for the host during start-up
        // finds this one.
        game::LevelHost::Set(&host);
        // These are about the screens: the first-run walk-through is done.
        engine::Prefs::Get().SetInt(game::DataManager::kKeyTut, 17);
        game::BuildGameScene(*scene);
        scene->Begin();
        scene->Step(1 / 60.f);
        gm = GameManager::Instance();
    }
    void TearDown() override {
        // The scene is torn down before the host is unset, so objects still have a host while they
        // are being destroyed.
        ShellFixture::TearDown();
        game::LevelHost::Set(nullptr);
    }
    bool Active(const char* path) {
        engine::GameObject* go = scene->Find(path);
        // Looks at the object's own flag, not at its parents. A path that is not found also gives
        // false, so a false result alone does not prove that the object exists.
        return go && go->activeSelf();
    }
};

TEST_F(GameSceneTest, StartsOnHomeWithOneRootActive) {
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(scene->roots().front()->gameObject().name(), "GameManager");
    EXPECT_EQ(GameManager::scene, game::Scene::HOME);
    EXPECT_TRUE(Active("Canvas/Home"));
    EXPECT_FALSE(Active("Canvas/SelectLevel"));
    EXPECT_FALSE(Active("Canvas/GamePlay"));
    EXPECT_FALSE(Active("Canvas/Shop"));
}

TEST_F(GameSceneTest, EachScreenIsReachable) {
    // Gameplay is left out as a target because it starts a load and leaving it resets the level;
    // the next test covers that. HOME comes last so that it is reached by a real change and not
    // just as the starting screen.
    for (auto [next, path] : {std::pair{game::Scene::SELECTLEVEL, "Canvas/SelectLevel"}, std::pair{game::Scene::SHOP, "Canvas/Shop"},
                              std::pair{game::Scene::HOME, "Canvas/Home"}}) {
        gm->ChangeState(next);
        EXPECT_EQ(GameManager::scene, next);
        // All four screens are checked after each change, so one left open under the new one is
        // noticed.
        for (const char* p : {"Canvas/Home", "Canvas/SelectLevel", "Canvas/GamePlay", "Canvas/Shop"})
            EXPECT_EQ(Active(p), std::string(p) == path) << p;
    }
}

TEST_F(GameSceneTest, LeavingGameplayResetsTheLoaderOnceAndMenusNever) {
    gm->ChangeState(game::Scene::SHOP);
    gm->ChangeState(game::Scene::HOME);
    EXPECT_EQ(host.resets, 0);
    gm->ChangeState(game::Scene::GAMEPLAY);
    EXPECT_TRUE(Active("Canvas/GamePlay"));
    EXPECT_TRUE(Active("Canvas/GamePlay/Loading"));
    // Entering gameplay does not reset the loader; the reset belongs to the way out.
    EXPECT_EQ(host.resets, 0);
    gm->ChangeState(game::Scene::HOME);
    EXPECT_EQ(host.resets, 1);
    EXPECT_TRUE(Active("Canvas/Home"));
    EXPECT_FALSE(Active("Canvas/GamePlay"));
}

TEST_F(GameSceneTest, HomeToShopKeepsTheMenuTrack) {
    gm->ChangeState(game::Scene::HOME);
    auto* bg = game::SoundManager::Instance()->SoundBG;
    // Must already be playing, or the comparison below would say nothing about keeping the track.
    ASSERT_TRUE(bg->isPlaying());
    auto clip = bg->clip();
    gm->ChangeState(game::Scene::SHOP);
    EXPECT_TRUE(bg->isPlaying());
    EXPECT_EQ(bg->clip(), clip);
}

TEST_F(GameSceneTest, EnteringGameplayShowsATipAndBuildsTwoSecondsLaterPauseDelays) {
    // Set to true by hand so that its change to false marks the moment the level is built.
    game::PlayerController::isDie = true;
    gm->ChangeState(game::Scene::GAMEPLAY);
    engine::GameObject* loading = scene->Find("Canvas/GamePlay/Loading");
    ASSERT_NE(loading, nullptr);
    auto* tips = scene->Find("Canvas/GamePlay/Loading/txtTips")->GetComponent<engine::Text>();
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(tips->text.rfind("Tips:", 0), 0u) << tips->text;
    EXPECT_EQ(game::GamePlayManager::state, game::StateGame::LOADING);
    // Only scaled time counts towards the two seconds: 1.0 here, nothing during the paused second,
    // then 0.9 makes 1.9 and the tip still shows; the last 0.2 makes 2.1 and the load is done.
    Run(1.f);
    engine::Time::timeScale = 0.f;  // paused for a second: the load waits
    Run(1.f);
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_TRUE(game::PlayerController::isDie);
    engine::Time::timeScale = 1.f;
    Run(0.9f);
    EXPECT_TRUE(loading->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FALSE(game::PlayerController::isDie);
}

TEST_F(GameSceneTest, AutomationReportsTheScreenAndSwitchesIt) {
    engine::Application app{engine::AppOptions{}};
    game::RegisterAutomation(app);
    nlohmann::json s = app.State();
    EXPECT_EQ(s["screen"], "HOME");
    EXPECT_EQ(s["gameState"], "LOADING");
    EXPECT_EQ(s["level"], 1);
    EXPECT_EQ(s["endless"], false);
    EXPECT_EQ(s["coins"], 0);
    EXPECT_TRUE(s["overlay"].is_null());
    // Commands and answers are both JSON text, one object per line.
    const auto ok = nlohmann::json::parse(app.automation().HandleLine(R"({"op":"screen","name":"SHOP"})"));
    EXPECT_EQ(ok["ok"], true);
    EXPECT_EQ(app.State()["screen"], "SHOP");
    // An unknown screen is answered with ok false and an error that names it, not with an
    // exception.
    const auto bad = nlohmann::json::parse(app.automation().HandleLine(R"({"op":"screen","name":"MOON"})"));
    EXPECT_EQ(bad["ok"], false);
    EXPECT_NE(bad["error"].get<std::string>().find("MOON"), std::string::npos);
}

// A hook left unwired silently does its fallback (no waves, no rate prompt, no analytics), so the
// wiring has to reach every one of them.
TEST(Wiring, EveryUpwardCallIsWired) {
    // The hooks are global, so they are emptied first; otherwise one set earlier in the same
    // process would hide a wiring that no longer sets it.
    game::links::Up() = {};
    game::DataManager::onUpgradeBought = nullptr;
    game::DataManager::onShipBought = nullptr;
    game::GPGSManager::walkthroughRunning = nullptr;
    game::upperAssetChecks = nullptr;
    game::WireUpwardCalls();
    const game::links::Upward& up = game::links::Up();
    // The position in this list is the number a failure prints: 0 is resetLevel, 0 to 28 are the
    // members of Upward, and 29 to 32 are the four hooks kept elsewhere.
    const bool wired[] = {
        bool(up.resetLevel), bool(up.initLevel), bool(up.nextMap), bool(up.idMap), bool(up.idBoss),
        bool(up.countWave), bool(up.mapCount), bool(up.isWaveBoss), bool(up.enemyManagerRoot),
        bool(up.bossBulletPool), bool(up.bonusSprite), bool(up.eggSprite), bool(up.rocketDestroysShot),
        bool(up.setNextLevel), bool(up.keepLevelStars), bool(up.showRateApp), bool(up.setBackKeyTaker), bool(up.onVictory),
        bool(up.showCredits), bool(up.isFinale), bool(up.firstClear), bool(up.tutRunning), bool(up.tutNotMoveTut),
        bool(up.setTutNotMoveTut), bool(up.tutPointAt), bool(up.tutSitOut), bool(up.watchLastReplay),
        bool(up.hasBestRun), bool(up.watchBestRun),
        bool(game::DataManager::onUpgradeBought), bool(game::DataManager::onShipBought),
        bool(game::GPGSManager::walkthroughRunning), bool(game::upperAssetChecks)};
    for (size_t i = 0; i < std::size(wired); ++i) EXPECT_TRUE(wired[i]) << "hook " << i;
    // Relies on every member being a std::function of the same size. A thirtieth makes the struct
    // 30 times that size and stops the build until the list above is extended.
    static_assert(sizeof(game::links::Upward) == 29 * sizeof(std::function<void()>),
                  "a new gameplay hook: wire it in src/app and list it here");
}
