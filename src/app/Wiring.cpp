/*
 * Fills the function slots through which gameplay, data and service code calls up into levels,
 * menus, analytics and the online board. Each slot is assigned, not added to, so wiring again
 * replaces the earlier function. Functions that need a scene object look it up when called rather
 * than when wired, so they follow scene rebuilds and have an answer ready for when the object is
 * absent.
 */
#include "app/Wiring.h"

#include "app/OnlineBoard.h"
#include "app/WatchReplay.h"

#include <spdlog/spdlog.h>

#include <filesystem>

#include "data/DataManager.h"
#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "gameplay/GameplayLinks.h"
#include "levels/BulletEnemy12.h"
#include "levels/CampaignFinale.h"
#include "levels/EnemyManager.h"
#include "levels/LevelNotice.h"
#include "levels/LoadMap.h"
#include "levels/MapLoader.h"
#include "levels/ValidateAssets.h"
#include "levels/patterns/BossBulletPool.h"
#include "menus/RateApp.h"
#include "menus/SelectLevelManager.h"
#include "menus/SpinEngine.h"
#include "menus/TutHooks.h"
#include "menus/TutManager.h"
#include "services/AnalyticsManager.h"
#include "services/GPGSManager.h"
#include "shell/GameManager.h"
#include "replay/Replays.h"

namespace game {

namespace {

// A replay that cannot be played says why on screen.
void Watch(const std::string& file) {
    const std::string why = WatchReplayFile(file);
    if (why.empty()) return;
    spdlog::warn("{}", why);
    // The notice needs a scene to show in; with none, the log line is the only trace.
    if (engine::Scene* scene = engine::Scene::current()) LevelNotice::Show(*scene, N_("This replay cannot be played: {reason}"), {{"reason", why}});
}

void WireGameplayLinks() {
    links::Upward& up = links::Up();
    up.watchLastReplay = [] { Watch(replay::Recorder::LastFile()); };
    up.hasBestRun = [](int level) {
        std::error_code ec;
        // Without an installed recorder, as while a replay is being watched, the answer is false
        // before a path is asked for. A file system error also counts as no run.
        return replay::Recorder::installed() && std::filesystem::exists(replay::Recorder::BestFile(level, false), ec);
    };
    up.watchBestRun = [](int level) { Watch(replay::Recorder::BestFile(level, false)); };
    up.resetLevel = [] {
        if (auto* lm = LoadMap::Instance()) lm->ResetData();
    };
    up.initLevel = [] {
        if (auto* lm = LoadMap::Instance()) lm->Init();
    };
    up.nextMap = [] {
        if (auto* lm = LoadMap::Instance()) lm->NextMap();
    };
    up.idMap = [] { return LoadMap::idMap; };
    up.idBoss = [] { return LoadMap::idBoss; };
    up.countWave = [] { return LoadMap::countWave; };
    up.isWaveBoss = [] { return LoadMap::isWaveBoss(); };
    up.mapCount = [] {
        // Counted on the first call and kept for the program's life, so levels added later do not
        // change it.
        static const int count = static_cast<int>(MapLoader::ListLevels().size());
        return count;
    };
    up.enemyManagerRoot = []() -> engine::Transform* {
        auto* em = EnemyManager::Instance();
        return em ? &em->transform() : nullptr;
    };
    up.bossBulletPool = []() -> engine::Transform* {
        auto* pool = BossBulletPool::Instance();
        return pool ? &pool->transform() : nullptr;
    };
    up.bonusSprite = [](TypeBullet t) -> engine::SpritePtr {
        const auto i = static_cast<std::size_t>(t);
        const EnemyManager* em = EnemyManager::Instance();
        // A value past the end of the list gives null: with 5 sprites, 4 gives the last one and 5
        // gives none. A negative value turns into a huge index and fails the same test.
        return em && i < em->spriteBullets.size() ? em->spriteBullets[i] : nullptr;
    };
    up.eggSprite = []() -> engine::SpritePtr {
        const EnemyManager* em = EnemyManager::Instance();
        return em && !em->spriteItems.empty() ? em->spriteItems[0] : nullptr;
    };
    up.rocketDestroysShot = [](const engine::GameObject& go) { return go.GetComponent<BulletEnemy12>() != nullptr; };
    up.setNextLevel = [] { SelectLevelManager::SetNextLevel(); };
    up.keepLevelStars = [](int level, int stars) { SelectLevelManager::KeepStars(level, stars); };
    up.showRateApp = [](std::function<void()> action) {
        // Without a RateApp the action runs at once, so what the caller has waiting still happens.
        // An empty one is skipped, because calling an empty std::function throws.
        if (RateApp* rate = RateApp::Instance())
            rate->Show(std::move(action));
        else if (action)
            action();
    };
    up.setBackKeyTaker = [](std::function<bool()> taker) { RateApp::takeBack = std::move(taker); };
    up.onVictory = [](engine::Component& panel) { CampaignFinale::OnVictory(panel); };
    up.isFinale = [] { return CampaignFinale::IsFinale(); };
    up.firstClear = [] {
        const GameManager* gm = GameManager::Instance();
        // With 7 as the stored maximum, level 7 gives true and level 6 false. The maximum is read
        // at the call, so asking after it has risen can change the answer.
        return gm && gm->level >= SelectLevelManager::StoredMax();
    };
    up.showCredits = [](engine::Component& panel) { CampaignFinale::ShowCredits(panel); };
    up.tutRunning = [] { return tut::Running(); };
    up.tutNotMoveTut = [] {
        TutManager* t = TutManager::instance();
        return t && t->notMoveTut;
    };
    up.setTutNotMoveTut = [](bool value) {
        if (TutManager* t = TutManager::instance()) t->notMoveTut = value;
    };
    up.tutPointAt = [](engine::GameObject* target) {
        // The target is ignored unless IsTut() holds, even when the manager exists.
        if (TutManager* t = TutManager::instance(); t && t->IsTut()) t->SetTut(target);
    };
    up.tutSitOut = [] {
        if (TutManager* t = TutManager::instance()) t->SitOut();
    };
}

}  // namespace

void WireUpwardCalls() {
    WireGameplayLinks();
    WireOnlineBoard();
    GPGSManager::walkthroughRunning = [] { return tut::Running(); };
    DataManager::onUpgradeBought = [](int level) {
        // Without an analytics object the purchase is simply not logged.
        if (auto* a = AnalyticsManager::Instance()) a->LogUpgradePower(level);
    };
    DataManager::onShipBought = [](int ship) {
        if (auto* a = AnalyticsManager::Instance()) a->LogBuyPlane(ship);
    };
    upperAssetChecks = [](AssetFaults& faults) {
        std::string why;
        // A trial load: the curve itself is thrown away, and only a failure leaves something
        // behind, a fault with the asset file and the reason.
        if (SequenceCurve wheel; !SequenceCurve::Load(wheel, &why)) faults.push_back({SequenceCurve::kAssetFile, 0, "", why});
    };
}

}  // namespace game
