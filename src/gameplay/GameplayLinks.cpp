/*
 * Gives gameplay code plain functions for everything outside it: settings, the wave loader, saved
 * data, sound, services and the tutorial. Each function looks up its manager or hook at the moment
 * of the call, so nothing has to be connected beforehand. When the other side is absent, a query
 * answers with a fallback value or from the preferences, and a command does its work locally or
 * does nothing. Hooks live in the single table returned by Up(), and most of them are run through
 * the two Call helpers.
 */
#include "gameplay/GameplayLinks.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "data/DataManager.h"
#include "data/Keys.h"
#include "gameplay/BulletManager.h"
#include "gameplay/Item.h"
#include "gameplay/Rocket.h"
#include "engine/core/Scene.h"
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

// Instance() is asked for only once HasInstance() has confirmed that a manager exists.
GameManager* Gm() { return GameManager::HasInstance() ? GameManager::Instance() : nullptr; }

// Calling an empty std::function throws, so an unset hook yields the fallback instead.
template <class R, class... A>
R Call(const std::function<R(A...)>& fn, R fallback, A... args) {
    return fn ? fn(args...) : fallback;
}
template <class... A>
void Call(const std::function<void(A...)>& fn, A... args) {
    if (fn) fn(args...);
}
}  // namespace

// Created on first use and shared by all callers, so a hook assigned here takes effect from the
// next call on.
Upward& Up() {
    static Upward up;
    return up;
}

// ---- Game manager ----

int Level() {
    auto* gm = Gm();
    return gm ? gm->level : Local().level;
}
void SetLevel(int level) {
    if (auto* gm = Gm()) gm->level = level;
    // Written even when a manager exists, so Level() still gives this value if the manager goes
    // away.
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

// Without a manager a change that would make the balance negative is dropped whole: 30 coins with
// a delta of -50 stay 30, and the caller is not told.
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
// The stored flag is inverted: 0 means on and 1 means off. ToggleSound writes it the same way, and
// music follows the same rule.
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
    // Reads the current setting and flips it, so the value saved and the sprite shown both
    // describe the new state.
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
    // Index 1 holds the sprite for on and index 0 the one for off. The resource is loaded only if
    // the manager is absent or has no sprite in that slot.
    if (auto* gm = Gm(); gm && gm->checksSound[on ? 1 : 0]) return gm->checksSound[on ? 1 : 0];
    return engine::Resources::LoadSprite(on ? "Sprites/ui/icon_sound_on" : "Sprites/ui/icon_sound_off");
}
engine::SpritePtr MusicCheck(bool on) {
    if (auto* gm = Gm(); gm && gm->checksMusic[on ? 1 : 0]) return gm->checksMusic[on ? 1 : 0];
    return engine::Resources::LoadSprite(on ? "Sprites/ui/icon_music_on" : "Sprites/ui/icon_music_off");
}

// ---- Wave loader ----

void ResetLevel() { Call(Up().resetLevel); }
void InitLevel() { Call(Up().initLevel); }
void NextMap() { Call(Up().nextMap); }
int IdMap() { return Call(Up().idMap, 0); }
int IdBoss() { return Call(Up().idBoss, 0); }
int CountWave() { return Call(Up().countWave, 0); }
bool IsWaveBoss() { return Call(Up().isWaveBoss, false); }
// With neither hook set, the test in ChangeState compares 0 < 0, so endless play goes to the
// victory instead of asking for another map.
int MapCount() { return Call(Up().mapCount, 0); }

bool LoadingActive() {
    auto* gm = Gm();
    return gm && gm->loadManager && gm->loadManager->loading();
}

// ---- Data store ----

bool Atomically(const std::function<void()>& change) {
    // The data manager runs the change itself when there is one. Otherwise a preferences
    // transaction spans the change, and the result of its commit is returned.
    if (auto* dm = DataManager::Instance()) return dm->Atomically(change);
    engine::PrefsTransaction txn(engine::Prefs::Get());
    change();
    return txn.Commit();
}

int Coin() {
    // The manager's own coin count takes precedence; the preferences are read only when there is
    // no manager.
    auto* dm = DataManager::Instance();
    return dm ? dm->coin : engine::Prefs::Get().GetInt("coin");
}
int SaveMe() {
    auto* dm = DataManager::Instance();
    return dm ? dm->upgradeData.saveMe : 0;
}
// Does nothing without a data manager, which agrees with SaveMe() reporting 0 in that case.
void SubSaveMe(int count) {
    if (auto* dm = DataManager::Instance()) dm->SubSaveMe(count);
}
int IdSpace() {
    auto* dm = DataManager::Instance();
    return dm ? dm->upgradeData.idSpace : 0;
}
int High() { return engine::Prefs::Get().GetInt(Keys::KEY_HIGH); }
// Stores the score as given, without comparing it to the old one, so the caller decides whether it
// is a record.
void SetHigh(int score) { engine::Prefs::Get().SetInt(Keys::KEY_HIGH, score); }

// ---- Weapons and pickups ----

void FireVolley() {
    if (auto* bm = BulletManager::Instance()) bm->AddBullet();
}
// Returns true only once a rocket has been placed and initialised. Position and scale are set
// before Init, so that Init finds the rocket where it is to start.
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
// The return type is spelled out because nullptr has a type of its own, which would clash with the
// hook's pointer type during deduction.
engine::Transform* EnemyManagerRoot() { return Call<engine::Transform*>(Up().enemyManagerRoot, nullptr); }
engine::Transform* BossBulletPool() { return Call<engine::Transform*>(Up().bossBulletPool, nullptr); }
engine::SpritePtr BonusSprite(TypeBullet type) { return Call<engine::SpritePtr>(Up().bonusSprite, nullptr, type); }
engine::SpritePtr EggSprite() { return Call<engine::SpritePtr>(Up().eggSprite, nullptr); }
bool RocketDestroysShot(const engine::GameObject& go) {
    return Up().rocketDestroysShot && Up().rocketDestroysShot(go);
}
// The value -1 marks an object that is no item; DisableItemEnemy relies on real types being 0 or
// more.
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
    // The callback is registered before the video starts, so a result cannot arrive ahead of it. A
    // false return means that no video was started.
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

void SetNextLevel() { Call(Up().setNextLevel); }
void KeepLevelStars(int level, int stars) { Call(Up().keepLevelStars, level, stars); }

// Without a rating hook the action runs at once, so whatever the caller wants to happen next is
// not lost.
void ShowRateApp(std::function<void()> action) {
    if (Up().showRateApp)
        Up().showRateApp(std::move(action));
    else if (action)
        action();
}

// Passing nullptr withdraws the taker, as the gameplay manager does when it is destroyed.
void SetBackKeyTaker(std::function<bool()> taker) {
    if (Up().setBackKeyTaker) Up().setBackKeyTaker(std::move(taker));
}

void OnVictory(engine::Component& victoryPanel) {
    if (Up().onVictory) Up().onVictory(victoryPanel);
}
bool IsFinale() { return Call(Up().isFinale, false); }
// Counts as a first clear when no hook can say otherwise.
bool FirstClear() { return Call(Up().firstClear, true); }
void ShowCredits(engine::Component& victoryPanel) {
    if (Up().showCredits) Up().showCredits(victoryPanel);
}

// ---- Tutorial ----

bool TutIsRunning() { return Call(Up().tutRunning, false); }
bool TutNotMoveTut() { return Call(Up().tutNotMoveTut, false); }
// Without its hook the value is dropped, so TutNotMoveTut() does not read back what was set here.
void SetTutNotMoveTut(bool value) { Call(Up().setTutNotMoveTut, value); }
void TutPointAt(engine::GameObject* target) { Call(Up().tutPointAt, target); }
void TutSitOut() { Call(Up().tutSitOut); }

}  // namespace game::links
