#include "gameplay/GameplayLinks.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "menus/RateApp.h"
#include "menus/SelectLevelManager.h"
#include "menus/TutManager.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "data/DataManager.h"
#include "data/Keys.h"
#include "gameplay/BulletManager.h"
#include "gameplay/Item.h"
#include "gameplay/Rocket.h"
#include "levels/EnemyManager.h"
#include "levels/patterns/BossBulletPool.h"
#include "engine/core/Scene.h"
#include "levels/LoadMap.h"
#include "levels/MapLoader.h"
#include "services/AnalyticsManager.h"
#include "services/GPGSManager.h"
#include "services/ToolManager.h"
#include "shell/GameManager.h"
#include "shell/LoadingManager.h"
#include "shell/SoundManager.h"

namespace game::links {

namespace {
// Fallback settings while the game manager is not part of the program.
struct LocalSettings {
    int level = 1;
    bool endless = false;
};
LocalSettings& Local() {
    static LocalSettings s;
    return s;
}
constexpr const char* kMaxKey = "max";

GameManager* Gm() { return GameManager::HasInstance() ? GameManager::Instance() : nullptr; }
}  // namespace

// ---- Game manager ----

int Level() {
    auto* gm = Gm();
    return gm ? gm->level : Local().level;
}
void SetLevel(int level) {
    if (auto* gm = Gm()) gm->level = level;
    Local().level = level;
}
bool IsEndless() {
    auto* gm = Gm();
    return gm ? gm->isEndless : Local().endless;
}
void SetEndless(bool endless) {
    if (auto* gm = Gm()) gm->isEndless = endless;
    Local().endless = endless;
}

void ChangeCoin(int delta) {
    if (auto* gm = Gm()) {
        gm->ChangeCoin(delta);
        return;
    }
    auto& prefs = engine::Prefs::Get();
    const int next = prefs.GetInt("coin") + delta;
    if (next < 0) return;
    prefs.SetInt("coin", next);
}

void ChangeScene(Scene next) {
    if (auto* gm = Gm())
        gm->ChangeState(next);
    else
        spdlog::warn("gameplay: screen change to {} without a game manager", ToString(next));
}
int StartRocket() {
    // The walk-through's fight has only the rocket bought for it.
    if (TutIsRunning()) return 0;
    auto* gm = Gm();
    return gm ? gm->config.dataGame.Rocket : DataGame{}.Rocket;
}
int StartMana() {
    auto* gm = Gm();
    return gm ? gm->config.dataGame.Mana : DataGame{}.Mana;
}
bool SoundOn() {
    auto* gm = Gm();
    return gm ? gm->sound : engine::Prefs::Get().GetInt("sound") == 0;
}
bool MusicOn() {
    auto* gm = Gm();
    return gm ? gm->music : engine::Prefs::Get().GetInt("music") == 0;
}

void ToggleSound(engine::Image* check) {
    if (auto* gm = Gm()) {
        gm->ChangeSound(check);
        return;
    }
    const bool on = !SoundOn();
    engine::Prefs::Get().SetInt("sound", on ? 0 : 1);
    if (check) check->SetSprite(SoundCheck(on));
}

void ToggleMusic(engine::Image* check) {
    if (auto* gm = Gm()) {
        gm->ChangeMusic(check);
        return;
    }
    const bool on = !MusicOn();
    engine::Prefs::Get().SetInt("music", on ? 0 : 1);
    if (check) check->SetSprite(MusicCheck(on));
}

engine::SpritePtr SoundCheck(bool on) {
    if (auto* gm = Gm(); gm && gm->checksSound[on ? 1 : 0]) return gm->checksSound[on ? 1 : 0];
    return engine::Resources::LoadSprite(on ? "Sprites/ui/icon_sound_on" : "Sprites/ui/icon_sound_off");
}
engine::SpritePtr MusicCheck(bool on) {
    if (auto* gm = Gm(); gm && gm->checksMusic[on ? 1 : 0]) return gm->checksMusic[on ? 1 : 0];
    return engine::Resources::LoadSprite(on ? "Sprites/ui/icon_music_on" : "Sprites/ui/icon_music_off");
}

// ---- Wave loader ----

void ResetLevel() {
    if (auto* lm = LoadMap::Instance()) lm->ResetData();
}
void InitLevel() {
    if (auto* lm = LoadMap::Instance()) lm->Init();
}
void NextMap() {
    if (auto* lm = LoadMap::Instance()) lm->NextMap();
}
int IdMap() { return LoadMap::idMap; }
int IdBoss() { return LoadMap::idBoss; }
int CountWave() { return LoadMap::countWave; }
bool IsWaveBoss() { return LoadMap::isWaveBoss(); }

int MapCount() {
    static int count = -1;
    if (count < 0) count = static_cast<int>(MapLoader::ListLevels().size());
    return count;
}

bool LoadingActive() {
    auto* gm = Gm();
    return gm && gm->loadManager && gm->loadManager->loading();
}

// ---- Data store ----

bool Atomically(const std::function<void()>& change) {
    if (auto* dm = DataManager::Instance()) return dm->Atomically(change);
    engine::PrefsTransaction txn(engine::Prefs::Get());
    change();
    return txn.Commit();
}

int Coin() {
    auto* dm = DataManager::Instance();
    return dm ? dm->coin : engine::Prefs::Get().GetInt("coin");
}
int SaveMe() {
    auto* dm = DataManager::Instance();
    return dm ? dm->upgradeData.saveMe : 0;
}
void SubSaveMe(int count) {
    if (auto* dm = DataManager::Instance()) dm->SubSaveMe(count);
}
int IdSpace() {
    auto* dm = DataManager::Instance();
    return dm ? dm->upgradeData.idSpace : 0;
}
int High() { return engine::Prefs::Get().GetInt(Keys::KEY_HIGH); }
void SetHigh(int score) { engine::Prefs::Get().SetInt(Keys::KEY_HIGH, score); }

// ---- Weapons and pickups ----

void FireVolley() {
    if (auto* bm = BulletManager::Instance()) bm->AddBullet();
}
bool LaunchRocket(const engine::Prefab& templ, engine::Transform* parent, const glm::vec3& position) {
    engine::Scene* scene = engine::Scene::current();
    if (!templ || !scene) return false;
    engine::GameObject* go = scene->Instantiate(templ, parent);
    if (!go) return false;
    go->transform().SetPosition(position);
    go->transform().SetLocalScale(glm::vec3(1.f));
    auto* rocket = go->GetComponent<Rocket>();
    if (!rocket) {
        spdlog::error("rocket template \"{}\" has no Rocket component", templ.name);
        return false;
    }
    rocket->Init();
    return true;
}
engine::Transform* EnemyManagerRoot() {
    auto* em = EnemyManager::Instance();
    return em ? &em->transform() : nullptr;
}
engine::Transform* BossBulletPool() {
    auto* pool = game::BossBulletPool::Instance();
    return pool ? &pool->transform() : nullptr;
}
int ItemType(const engine::GameObject& go) {
    auto* item = go.GetComponent<Item>();
    return item ? static_cast<int>(item->typeItem) : -1;
}

// ---- Sound ----

void PlayPlayerSound(int id) {
    if (auto* sm = SoundManager::Instance()) sm->PlaySoundPlayer(id);
}

// ---- Services ----

void ShowInterstitial() {
    if (auto* tm = ToolManager::instance()) tm->ShowInterstitial({});
}
void HideBanner() {
    if (auto* tm = ToolManager::instance()) tm->HideBanner();
}
bool RewardVideoAvailable() {
    auto* tm = ToolManager::instance();
    return tm && tm->IsRewardVideoReady();
}
bool ShowVideoReward(std::function<void(REWARDSTATE)> onResult) {
    auto* tm = ToolManager::instance();
    if (!tm) return false;
    tm->SetCallbackRewardVideo(std::move(onResult));
    if (!tm->IsRewardVideoReady()) return false;
    tm->ShowVideoReward();
    return true;
}
void LogWin(int level) {
    if (auto* am = AnalyticsManager::Instance()) am->LogWin(level);
}
void LogLose(int level) {
    if (auto* am = AnalyticsManager::Instance()) am->LogLose(level);
}
void LogSaveMe(int level) {
    if (auto* am = AnalyticsManager::Instance()) am->LogSaveMe(level);
}
void LogWatchVideo(int id) {
    if (auto* am = AnalyticsManager::Instance()) am->LogWatchVideo(id);
}
void SendScore(int score) {
    if (auto* g = GPGSManager::instance()) g->SendScore(score);
}

void SetNextLevel() { SelectLevelManager::SetNextLevel(); }
void KeepLevelStars(int level, int stars) { SelectLevelManager::KeepStars(level, stars); }

void ShowRateApp(std::function<void()> action) {
    if (RateApp* rate = RateApp::Instance())
        rate->Show(std::move(action));
    else if (action)
        action();
}

void SetBackKeyTaker(std::function<bool()> taker) { RateApp::takeBack = std::move(taker); }

// ---- Tutorial ----

bool TutIsRunning() {
    TutManager* t = TutManager::instance();
    return t && t->IsTut();
}
bool TutNotMoveTut() {
    TutManager* t = TutManager::instance();
    return t && t->notMoveTut;
}
void SetTutNotMoveTut(bool value) {
    if (TutManager* t = TutManager::instance()) t->notMoveTut = value;
}
void TutPointAt(engine::GameObject* target) {
    if (TutManager* t = TutManager::instance(); t && t->IsTut()) t->SetTut(target);
}
void TutSitOut() {
    if (TutManager* t = TutManager::instance()) t->SitOut();
}

}  // namespace game::links
