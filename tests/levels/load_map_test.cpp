/*
 * Drives LoadMap through whole levels, frame by frame, without the real game around it. The
 * fixture registers a FakeHost, gives the loader small prefabs made from lambdas, and fills in the
 * static wave counters before calling LoadWave. From then on the tests step the scene, hide what
 * was spawned to stand for kills, and read the outcome from currentWave and from the state
 * requests the host recorded. LoadMap's counters and the host pointer are shared by all tests in
 * the process, so set-up and tear-down have to leave them in a known state.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "levels/LevelHost.h"
#include "engine/render/BackgroundQuad.h"
#include "levels/LoadMap.h"

using namespace game;

namespace {

// Marks an object as an enemy (or a meteor) for the stand-in host.
struct TestEnemy : engine::Behaviour {
    // -1 means no SetBonus has arrived. The message count tells a carrier, which gets None and
    // then its bonus, from the other entities, which get None alone.
    int bonus = -1;
    int bonusMessages = 0;
    void OnMessage(engine::Msg m, const engine::MsgArg& a) override {
        if (m == engine::Msg::SetBonus) {
            bonus = std::get<int>(a);
            ++bonusMessages;
        }
    }
};
struct TestMeteor : engine::Behaviour {};

struct FakeHost : LevelHost {
    StateGame state = StateGame::PLAY;
    bool shipDead = false;
    std::vector<StateGame> requests;
    engine::Transform* meteors = nullptr;
    int gridInits = 0, meteorInits = 0, pathInits = 0;
    std::string lastFailure;

    int level = 1;
    int CurrentLevel() override { return level; }
    StateGame GameState() override { return state; }
    void SetGameState(StateGame s) override { state = s; }
    // The request is recorded but state stays as it was. The watcher therefore goes on seeing PLAY
    // after asking for NEXTLEVEL, and a repeated request would show up in the list.
    void ChangeState(StateGame s) override { requests.push_back(s); }
    bool ShipDead() override { return shipDead; }
    bool LoadingActive() override { return false; }
    engine::Transform* MeteorContainer() override { return meteors; }
    void SetSafe(const std::vector<glm::vec3>&) override {}
    void SetUnSafe(const std::vector<glm::vec3>&) override {}
    void SetInfoWave(const std::string&, int) override {}
    bool ResetPlayerSide() override { return true; }
    void SetRocket(int) override {}
    void SpawnBonusPickup(glm::vec3, TypeBullet) override {}
    bool IsEnemy(const engine::GameObject& go) override { return go.GetComponent<TestEnemy>() != nullptr; }
    bool IsMeteor(const engine::GameObject& go) override { return go.GetComponent<TestMeteor>() != nullptr; }
    // Pairs each grid enemy with its dx. Tests give the entities of a wave different dx values and
    // use them as labels, which does not depend on child order.
    std::vector<std::pair<int, engine::GameObject*>> gridByDx;
    void InitGridEnemy(engine::GameObject& go, const EnemyEntry& e) override {
        ++gridInits;
        gridByDx.emplace_back(e.info.dx, &go);
    }
    void InitPathEnemy(engine::GameObject&, const std::string&, const InfoEnemy&, float, bool) override { ++pathInits; }
    void InitMeteor(engine::GameObject&, const InfoEnemy&) override { ++meteorInits; }
    void LevelLoadFailed(int, const std::string& m) override { lastFailure = m; }
};

InfoEnemy Enemy(float delay = 0.f, int dx = 0) {
    InfoEnemy e;
    e.Health = 1;
    e.dx = dx;
    e.Delay = delay;
    return e;
}

// Builds the smallest grid wave: one group and a single empty path name. The entity list may be
// empty, which is how the boss test gets a wave with nothing but the boss.
InfoMap GridWave(std::vector<InfoEnemy> entities) {
    InfoMap w;
    // Minimum and maximum number of carriers are both 0, so no bullet type has to follow them.
    w.Bonus = {0, 0};
    w.namePath = {""};
    w.TypeSort = 3;
    w.Grid.push_back({std::move(entities)});
    w.Count = 1;
    return w;
}

class LoadMapWatcher : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock and the random sequence are global, so every test starts them from the same
        // point.
        engine::Time::Reset();
        engine::Random::Seed(7);
        // The host is registered before the loader exists, and TearDown destroys the scene before
        // clearing it, so no component outlives its host.
        LevelHost::Set(&host);
        scene = std::make_unique<engine::Scene>("test");
        enemyPrefab = {"Enemy1", [](engine::Scene& s, engine::Transform* parent) {
                           auto* go = s.CreateObject("Enemy1", parent);
                           go->AddComponent<TestEnemy>();
                           // The child is there for the TakeEntity test, which hides it and
                           // expects it to come back with its parent.
                           s.CreateObject("Body", &go->transform());
                           return go;
                       }};
        otherPrefab = {"Enemy2", [](engine::Scene& s, engine::Transform* parent) {
                           auto* go = s.CreateObject("Enemy2", parent);
                           go->AddComponent<TestEnemy>();
                           return go;
                       }};
        bossPrefab = {"Boss1", [](engine::Scene& s, engine::Transform* parent) { return s.CreateObject("Boss1", parent); }};
        auto* formation = scene->CreateObject("Formation");
        loader = formation->AddComponent<LoadMap>();
        loader->arrEnemy = {&enemyPrefab, &otherPrefab};
        loader->arrBoss = {&bossPrefab};
        // The host and the loader must point at the same container, since the tests count meteors
        // through the host's pointer.
        host.meteors = &scene->CreateObject("Meteors")->transform();
        loader->trnThienThach = host.meteors;
        scene->Begin();
    }
    void TearDown() override {
        scene.reset();
        LevelHost::Set(nullptr);
        LoadMap::isDone = false;
    }

    // Sets the static counters from the data, because values from an earlier test would otherwise
    // survive. currentWave counts from 1, and idBoss is -1 for a level without a boss. All of this
    // has to precede LoadWave.
    void Start(MapData data) {
        loader->data = std::move(data);
        LoadMap::countWave = static_cast<int>(loader->data.lsInfo.size());
        LoadMap::currentWave = 1;
        LoadMap::idBoss = loader->data.haveBoss ? static_cast<int>(loader->data.typeBoss) : -1;
        LoadMap::isDone = false;
        loader->LoadWave();
    }
    void Run(float seconds) {
        // Rounds to whole frames of 1/60 s: 2.1 s becomes 126 steps and 0.05 s becomes 3.
        for (int i = 0, n = static_cast<int>(seconds * 60.f + 0.5f); i < n; ++i) scene->Step(1.f / 60.f);
    }
    // Looks at direct children of the loader only. Hidden entities kept for reuse are left out,
    // and so is the boss, whose prefab has no TestEnemy.
    std::vector<engine::GameObject*> ActiveEnemies() {
        std::vector<engine::GameObject*> out;
        for (auto* c : loader->transform().children())
            if (c->gameObject().activeSelf() && c->gameObject().GetComponent<TestEnemy>()) out.push_back(&c->gameObject());
        return out;
    }
    // Hides the enemies instead of destroying them, so they stay as children that TakeEntity can
    // hand out again. The loop runs over a copied list, not over the live children.
    void KillAll() {
        for (auto* go : ActiveEnemies()) go->SetActive(false);
    }

    FakeHost host;
    std::unique_ptr<engine::Scene> scene;
    engine::Prefab enemyPrefab, otherPrefab, bossPrefab;
    LoadMap* loader = nullptr;
};

}  // namespace

TEST_F(LoadMapWatcher, ThreeWavesEndInOneNextLevelRequest) {
    MapData data;
    for (int i = 0; i < 3; ++i) data.lsInfo.push_back(GridWave({Enemy()}));
    Start(data);
    for (int wave = 1; wave <= 3; ++wave) {
        Run(2.1f);
        ASSERT_EQ(ActiveEnemies().size(), 1u) << "wave " << wave;
        EXPECT_EQ(LoadMap::currentWave, wave);
        KillAll();
        Run(0.1f);
    }
    // After the last wave the counter stands one past countWave: three waves leave it at 4.
    EXPECT_EQ(LoadMap::currentWave, 4);
    EXPECT_EQ(host.requests, std::vector<StateGame>{StateGame::NEXTLEVEL});
    // The state is still PLAY here, so a watcher that kept running would ask again during these
    // three seconds.
    Run(3.f);
    EXPECT_EQ(host.requests.size(), 1u);
}

TEST_F(LoadMapWatcher, AClearedWaveWaitsForPlay) {
    MapData data;
    data.lsInfo = {GridWave({Enemy()}), GridWave({Enemy()})};
    Start(data);
    Run(2.1f);
    host.state = StateGame::PAUSE;
    KillAll();
    // The wave is already empty, yet neither PAUSE nor SAVEME lets the counter move. Three frames
    // of PLAY are then enough.
    Run(3.f);
    EXPECT_EQ(LoadMap::currentWave, 1);
    host.state = StateGame::SAVEME;
    Run(1.f);
    EXPECT_EQ(LoadMap::currentWave, 1);
    host.state = StateGame::PLAY;
    Run(0.05f);
    EXPECT_EQ(LoadMap::currentWave, 2);
}

TEST_F(LoadMapWatcher, StaggeredDelaysClearOnWhatHasBeenPlaced) {
    MapData data;
    // The second entity is due only after 5 s, so at 2.2 s one enemy is on the field and killing
    // it clears the wave.
    data.lsInfo = {GridWave({Enemy(0.f, 0), Enemy(5.f, 1)}), GridWave({Enemy(0.f, 2)})};
    Start(data);
    Run(2.2f);
    ASSERT_EQ(ActiveEnemies().size(), 1u);
    KillAll();
    Run(0.1f);
    EXPECT_EQ(LoadMap::currentWave, 2) << "the late entity does not hold the wave";
    Run(5.f);
    // the late entity of wave 1 came in after all, beside wave 2's
    EXPECT_EQ(ActiveEnemies().size(), 2u);
    // Two entities from wave 1 and one from wave 2 were set up, the late one included.
    EXPECT_EQ(host.gridInits, 3);
}

TEST_F(LoadMapWatcher, BossWaveEndingWithTheShipDeadIsGameOver) {
    // Both passes share one scene and one loader, so the requests are cleared at the top and the
    // routines stopped at the bottom; otherwise the first pass could affect the second.
    for (bool dead : {true, false}) {
        host.requests.clear();
        host.shipDead = dead;
        MapData data;
        data.haveBoss = true;
        data.lsInfo = {GridWave({})};
        Start(data);
        Run(2.1f);
        ASSERT_TRUE(loader->clsBoss);
        EXPECT_EQ(loader->clsBoss->name(), "Boss1");
        EXPECT_EQ(loader->clsBoss->transform().parent(), &loader->transform());
        Run(1.f);
        EXPECT_TRUE(host.requests.empty()) << "the watcher waits for the boss's death";
        LoadMap::isDone = true;  // the boss's death routine
        Run(0.1f);
        if (dead) {
            EXPECT_EQ(host.requests, std::vector<StateGame>{StateGame::GAMEOVER});
            // With the ship dead the counter stays on the boss wave; with the ship alive it moves
            // past the only wave, from 1 to 2.
            EXPECT_EQ(LoadMap::currentWave, 1);
        } else {
            EXPECT_EQ(host.requests, std::vector<StateGame>{StateGame::NEXTLEVEL});
            EXPECT_EQ(LoadMap::currentWave, 2);
        }
        loader->StopAllRoutines();
    }
}

TEST_F(LoadMapWatcher, BossLevelWithoutWavesBringsTheBossAtOnce) {
    MapData data;
    // lsInfo stays empty, so countWave is 0 and LoadWave has no wave to watch.
    data.haveBoss = true;
    Start(data);
    ASSERT_TRUE(loader->clsBoss) << "spawned before any frame";
    EXPECT_FLOAT_EQ(loader->clsBoss->transform().position().y, 8.f);
    EXPECT_EQ(loader->routineCount(), 0) << "no watcher";
    Run(3.1f);
    // The boss enters from y = 8 and has settled at local y = -5 after 3.1 s.
    EXPECT_NEAR(loader->clsBoss->transform().localPosition().y, -5.f, 1e-3f);
    EXPECT_TRUE(host.requests.empty());
}

TEST_F(LoadMapWatcher, MeteorsUnderTheirContainerHoldTheWave) {
    engine::Prefab rock{"Rock", [](engine::Scene& s, engine::Transform* parent) {
                            auto* go = s.CreateObject("Rock", parent);
                            go->AddComponent<TestMeteor>();
                            return go;
                        }};
    // The loader keeps a pointer to this local prefab, so rock must live through every Run below.
    loader->arrThienThach = {&rock};
    MapData data;
    InfoMap w = GridWave({Enemy(), Enemy(0.f, 3)});
    w.idThienThach = 2;
    w.Distance = 1.f;
    data.lsInfo = {w, GridWave({Enemy()})};
    Start(data);
    Run(2.1f);
    ASSERT_EQ(host.meteors->childCount(), 2);
    EXPECT_EQ(host.meteorInits, 2);
    // kind 2: 12 units right of the grid point
    EXPECT_FLOAT_EQ(host.meteors->GetChild(0)->localPosition().x, 0.f - 3.f + 12.f);
    // No enemy is left to kill here: the active meteors alone keep the wave from ending, and
    // hiding them releases it.
    Run(1.f);
    EXPECT_EQ(LoadMap::currentWave, 1);
    for (auto* c : host.meteors->children()) c->gameObject().SetActive(false);
    Run(0.1f);
    EXPECT_EQ(LoadMap::currentWave, 2);
}

TEST_F(LoadMapWatcher, TakeEntityReusesByNameAndStopsAtAnActiveChild) {
    auto& parent = loader->transform();
    auto* hiddenOther = scene->Instantiate(otherPrefab, &parent);
    hiddenOther->SetName("Enemy2");
    hiddenOther->SetActive(false);
    auto* hiddenSame = scene->Instantiate(enemyPrefab, &parent);
    hiddenSame->SetName("Enemy1");
    hiddenSame->transform().GetChild(0)->gameObject().SetActive(false);
    hiddenSame->SetActive(false);
    // a hidden entity of another template ahead does not stop the scan
    EXPECT_EQ(loader->TakeEntity(enemyPrefab, &parent), hiddenSame);
    EXPECT_TRUE(hiddenSame->activeSelf());
    EXPECT_TRUE(hiddenSame->transform().GetChild(0)->gameObject().activeSelf()) << "first child re-activated";
    EXPECT_EQ(parent.GetChild(parent.childCount() - 1), &hiddenSame->transform()) << "moved to the end";

    // now: [hiddenOther(inactive), hiddenSame(active)]; hide it again behind an active one
    auto* active = scene->Instantiate(otherPrefab, &parent);
    active->SetName("Enemy2");
    // Puts the active child in front, so the scan meets it before reaching hiddenSame, even though
    // that one is hidden and has the right name.
    active->transform().SetAsFirstSibling();
    hiddenSame->SetActive(false);
    auto* made = loader->TakeEntity(enemyPrefab, &parent);
    EXPECT_NE(made, hiddenSame) << "an active child ends the scan";
    EXPECT_EQ(made->name(), "Enemy1") << "a new copy is named like its template";
}

TEST_F(LoadMapWatcher, CarriersGetNoneFirstThenTheirBonus) {
    MapData data;
    InfoMap w = GridWave({Enemy(), Enemy(0.f, 1)});
    // Exactly two carriers are asked for, with 5 as the only bonus value to hand out.
    w.Bonus = {2, 2, 5};
    w.Count = 2;  // draws 0 or 1: only ordinal 1 can carry
    data.lsInfo = {w};
    Start(data);
    Run(2.1f);
    auto enemies = ActiveEnemies();
    ASSERT_EQ(enemies.size(), 2u);
    for (auto [dx, go] : host.gridByDx) {
        auto* t = go->GetComponent<TestEnemy>();
        if (dx == 1) {
            // ordinal 2 equals Count and can never carry
            EXPECT_EQ(t->bonusMessages, 1);
            EXPECT_EQ(t->bonus, static_cast<int>(TypeBullet::None));
        } else if (t->bonusMessages == 2) {
            EXPECT_EQ(t->bonus, static_cast<int>(TypeBullet::BulletLaser));
        }
    }
}

TEST_F(LoadMapWatcher, EachChapterHasItsOwnBackdropWhateverTheSeed) {
    auto* bg = scene->CreateObject("trnBg");
    auto* quad = scene->CreateObject("Space", &bg->transform())->AddComponent<engine::BackgroundQuad>();
    loader->trnBg = &bg->transform();
    for (int i = 0; i < 7; ++i) {
        auto art = std::make_shared<engine::Sprite>();
        art->name = "chapter" + std::to_string(i + 1);
        loader->matsBg.push_back(art);
    }
    struct Case {
        int level;
        const char* backdrop;
    };
    // Each chapter spans five levels, so the index is (level - 1) / 5: level 15 gives 2, the third
    // backdrop, and 16 gives 3. Level 41 would give 8, so it stays on the last of the seven. Two
    // seeds show that chance plays no part.
    for (std::uint32_t seed : {1u, 977u})
        for (Case c : {Case{1, "chapter1"}, Case{5, "chapter1"}, Case{6, "chapter2"}, Case{15, "chapter3"},
                       Case{16, "chapter4"}, Case{31, "chapter7"}, Case{35, "chapter7"}, Case{41, "chapter7"}}) {
            engine::Random::Seed(seed);
            host.level = c.level;
            loader->Init();  // no level file here: the backdrop is chosen before loading
            ASSERT_TRUE(quad->sprite);
            EXPECT_EQ(quad->sprite->name, c.backdrop) << "level " << c.level << " seed " << seed;
        }
}

// Needs no scene because it reads only the static counters. Boss 0 is a real boss, so "no boss"
// has to be a negative id, not zero.
TEST(LoadMapShared, IsWaveBossNeedsTheLastWaveAndABoss) {
    LoadMap::countWave = 3;
    LoadMap::currentWave = 3;
    LoadMap::idBoss = -1;
    EXPECT_FALSE(LoadMap::isWaveBoss());
    LoadMap::idBoss = 0;
    EXPECT_TRUE(LoadMap::isWaveBoss());
    LoadMap::currentWave = 2;
    EXPECT_FALSE(LoadMap::isWaveBoss());
}
