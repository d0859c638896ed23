/*
 * Keeps one manager registered, applies the stored coin, sound and music settings, and moves
 * between the four screens. Start runs Init for the registered instance, which reads the
 * preferences into the fields and pushes them out to the audio side and the coin labels. The
 * toggles and ChangeCoin later keep field and preference in step in the same way. ChangeState
 * hides the four roots before it shows one, and entering gameplay ends by handing over to the
 * loading manager.
 */
#include "shell/GameManager.h"

#include <spdlog/spdlog.h>

#include <limits>

#include "data/DataManager.h"
#include "data/Money.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "shell/Comfort.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/LoadingManager.h"
#include "shell/ScreenRoot.h"
#include "shell/SoundManager.h"

namespace game {

namespace {
constexpr const char* kPower = "power";
constexpr const char* kCoin = "coin";
constexpr const char* kSound = "sound";
constexpr const char* kMusic = "music";
}  // namespace

GameManager* GameManager::Instance() {
    if (auto* gm = s_instance.get()) return gm;
    engine::Scene* s = engine::Scene::current();
    if (!s) {
        spdlog::error("GameManager: no scene to create the manager in");
        return nullptr;
    }
    engine::GameObject* go = s->CreateObject("GameManager");
    auto* gm = go->AddComponent<GameManager>();
    // Registered here too, so the next call finds this manager and does not create a second
    // object.
    s_instance = gm;
    return gm;
}

bool GameManager::HasInstance() { return static_cast<bool>(s_instance); }

void GameManager::Awake() {
    if (auto* other = s_instance.get(); other && other != this) {
        engine::Destroy(&gameObject());
        return;
    }
    s_instance = this;
}

void GameManager::Start() {
    if (s_instance.raw() == this) Init();
}

void GameManager::OnDestroy() {
    // A duplicate that Awake destroys must not clear the registration of the surviving manager.
    if (s_instance.raw() == this) s_instance.reset();
}

void GameManager::Init() {
    auto& prefs = engine::Prefs::Get();
    if (!prefs.HasKey(kPower)) prefs.SetInt(kPower, 1);
    if (prefs.HasKey(kCoin))
        coin = prefs.GetInt(kCoin);
    else
        prefs.SetInt(kCoin, 0);
    sound = prefs.GetInt(kSound) == 0;
    music = prefs.GetInt(kMusic) == 0;
    engine::AudioListener::SetVolume(sound ? 1.f : 0.f);
    comfort::ApplyVolumes();
    comfort::ApplyBindings();
    if (auto* sm = SoundManager::Instance(); sm && sm->SoundBG) sm->SoundBG->SetMute(!music);
    // A change of zero leaves the balance as it is but still refreshes coin and posts the event,
    // so the labels get the stored amount at start.
    ChangeCoin(0);
}

void GameManager::ChangeCoin(int delta) {
    // The data store owns the balance: its saturating arithmetic, its cap, its labels.
    DataManager* dm = DataManager::Instance();
    auto& prefs = engine::Prefs::Get();
    const int current = dm ? dm->GetCoin() : prefs.GetInt(kCoin);
    // Widened to 64 bits so that a balance near the int limit cannot overflow in this test. With
    // 50 coins, a delta of -80 gives -30 and stops here, while -50 gives 0 and goes through.
    if (static_cast<long long>(current) + delta < 0) return;
    if (dm) {
        dm->AddCoin(delta);
        coin = dm->coin;
    } else {
        coin = DataManager::SaturatedCoins(current, delta);
        prefs.SetInt(kCoin, coin);
        Money::SetGold(coin);
    }
    EventDispatcher::Post<EventID::Coin>();
}

void GameManager::ChangeSound(engine::Image* check) {
    sound = !sound;
    if (check) check->SetSprite(checksSound[sound ? 1 : 0]);
    // The stored flag is the reverse of the field: 1 means off, which is why Init compares with 0.
    engine::Prefs::Get().SetInt(kSound, sound ? 0 : 1);
    engine::AudioListener::SetVolume(sound ? 1.f : 0.f);
}

void GameManager::ChangeMusic(engine::Image* check) {
    music = !music;
    if (check) check->SetSprite(checksMusic[music ? 1 : 0]);
    engine::Prefs::Get().SetInt(kMusic, music ? 0 : 1);
    if (auto* sm = SoundManager::Instance(); sm && sm->SoundBG) sm->SoundBG->SetMute(!music);
}

void GameManager::ChangeState(Scene next) {
    // Tested before scene is overwritten, since it needs the screen being left. Going from
    // gameplay to gameplay skips the reset.
    if (scene == Scene::GAMEPLAY && next != Scene::GAMEPLAY) {
        if (loadManager && loadManager->resetLevel) loadManager->resetLevel();
    }
    scene = next;
    Extensions::Hide(homeManager);
    Extensions::Hide(selectLevelManager);
    Extensions::Hide(gamePlayManager);
    Extensions::Hide(shopManager);
    SoundManager* sm = SoundManager::Instance();

    if (next == Scene::GAMEPLAY) {
        if (sm) sm->PlaySoundBg(Scene::GAMEPLAY);
        if (gamePlayManager) gamePlayManager->BeforeEnter();
        Extensions::Show(gamePlayManager, 1.f);
        if (loadManager) loadManager->Init();
        return;
    }
    if (auto* ed = EventDispatcher::Instance()) ed->PostEventGamePlay();
    switch (next) {
        case Scene::HOME:
            if (sm) sm->PlaySoundBg(Scene::HOME);
            Extensions::Show(homeManager, 1.f);
            break;
        case Scene::SELECTLEVEL:
            if (sm) sm->PlaySoundBg(Scene::SELECTLEVEL);
            Extensions::Show(selectLevelManager, 1.f);
            if (selectLevelManager) selectLevelManager->AfterEnter();
            break;
        case Scene::SHOP:
            // No track is requested for the shop, so this switch leaves the background music
            // alone.
            Extensions::Show(shopManager, 1.f);
            break;
        default:
            spdlog::warn("GameManager: unknown screen {}", static_cast<int>(next));
            break;
    }
}

}  // namespace game
