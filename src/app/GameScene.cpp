#include "app/GameScene.h"

#include "app/Wiring.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "engine/app/Application.h"
#include "engine/core/Catalogue.h"
#include "engine/physics/Physics2D.h"
#include "gameplay/Layers.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayerController.h"
#include "gameplay/GameplayScreens.h"
#include "gameplay/PlayerWeaponPrefabs.h"
#include "gameplay/GameplayAutomation.h"
#include "levels/EnemyPrefabs.h"
#include "levels/LevelState.h"
#include "levels/LevelWorld.h"
#include "levels/LoadMap.h"
#include "data/DataState.h"
#include "services/AnalyticsManager.h"
#include "services/ServicesSetup.h"
#include "menus/UIShopIAP.h"
#include "menus/HomeManager.h"
#include "menus/HomeScreen.h"
#include "menus/RewardScreens.h"
#include "menus/SelectLevelManager.h"
#include "menus/SelectLevelScreen.h"
#include "menus/ShopManager.h"
#include "menus/ShopScreens.h"
#include "menus/TutManager.h"
#include "menus/TutScreen.h"
#include "shell/EventDispatcher.h"
#include "shell/GameManager.h"
#include "common/GameTypes.h"
#include "shell/HDebug.h"
#include "shell/HDebugToggle.h"
#include "replay/ReplayWatch.h"
#include "replay/Replays.h"
#include "shell/LoadingManager.h"
#include "shell/PopupManager.h"
#include "shell/SaveBanner.h"
#include "shell/ScreenManager.h"
#include "shell/SoundManager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Transform;

// A UI element that fills its parent.
GameObject* Stretched(engine::Scene& scene, const char* name, Transform* parent) {
    GameObject* go = scene.CreateObject(name, parent);
    go->AddComponent<engine::RectTransform>()->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    return go;
}

engine::Text* Heading(engine::Scene& scene, Transform* parent, const char* text) {
    GameObject* go = scene.CreateObject("Title", parent);
    auto* t = go->AddComponent<engine::Text>();
    // Centred above the middle: clear of the HUD bar that shows dimmed behind the overlay.
    t->rectTransform().Set({0.f, 0.5f}, {1.f, 0.5f}, {0.5f, 0.5f}, {0.f, 120.f}, {-80.f, 110.f});
    t->text = text;
    t->font = engine::Text::FontKind::Display;
    t->fontSize = 64;
    t->outline = true;
    t->shadow = true;
    return t;
}

engine::AudioSource* Source(engine::Scene& scene, const char* name, Transform* parent, bool loop) {
    auto* s = scene.CreateObject(name, parent)->AddComponent<engine::AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetLoop(loop);
    return s;
}

// "Popups/Mask": the dimming backdrop every popup gets behind its content. It takes presses, so
// nothing behind an open popup can be pressed.
void RegisterShellTemplates() {
    engine::Resources::RegisterPrefab("Popups/Mask", engine::Prefab{"Mask", [](engine::Scene& s, Transform* parent) {
                                          GameObject* go = s.CreateObject("Mask", parent);
                                          auto* img = go->AddComponent<engine::Image>();
                                          img->rectTransform().Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f},
                                                                   {0.f, 0.f});
                                          img->color = {0.f, 0.f, 0.f, 0.7f};
                                          return go;
                                      }});
}

std::string OverlayName() {
    if (auto* pm = PopupManager::instance()) {
        std::string name = pm->TopPopupName();
        if (!name.empty()) return name;
    }
    if (auto* sm = ScreenManager::instance()) return sm->ActiveScreenName();
    return {};
}

}  // namespace

void BuildGameScene(engine::Scene& scene) {
    WireUpwardCalls();
    RegisterShellTemplates();
    RegisterRewardTemplates();
    GameManager::scene = Scene::HOME;

    // Wakes first: everything else may ask for GameManager::Instance() when it wakes.
    auto* gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
    gm->config = GameConfig::Load();
    if (engine::Renderer::current()) {
        gm->checksSound = {engine::Resources::LoadSprite("Sprites/ui/icon_sound_off"),
                           engine::Resources::LoadSprite("Sprites/ui/icon_sound_on")};
        gm->checksMusic = {engine::Resources::LoadSprite("Sprites/ui/icon_music_off"),
                           engine::Resources::LoadSprite("Sprites/ui/icon_music_on")};
    }

    // Managers
    GameObject* managers = scene.CreateObject("Managers");
    Transform* mt = &managers->transform();
    scene.CreateObject("EventDispatcher", mt)->AddComponent<EventDispatcher>();
    GameObject* data = scene.CreateObject("DataManager", mt);
    data->AddComponent<DataManager>();
    data->AddComponent<SaveBanner>();
    GameObject* soundGo = scene.CreateObject("SoundManager", mt);
    auto* sound = soundGo->AddComponent<SoundManager>();
    sound->LoadClipsFromAssets();
    // The sources sit beside the manager: the manager's own children are its extra sources.
    GameObject* sources = scene.CreateObject("SoundSources", mt);
    sound->SoundBG = Source(scene, "SoundBG", &sources->transform(), true);
    // The home track is authored on the music source, so the first screen is not silent; the
    // stored sound and music settings then silence or mute it as they say.
    sound->SoundBG->SetClip(sound->clipSoundBgMenu);
    sound->SoundBG->SetVolume(0.6f);
    sound->SoundBG->SetPlayOnAwake(true);
    sound->SoundPlayer = Source(scene, "SoundPlayer", &sources->transform(), false);
    sound->SoundBulletPlayer = Source(scene, "SoundBulletPlayer", &sources->transform(), false);
    scene.CreateObject("AnalyticsManager", mt)->AddComponent<AnalyticsManager>();
    BuildServices(scene, mt);
    UIShopIAP::RegisterTemplate();
    auto* screens = scene.CreateObject("ScreenManager", mt)->AddComponent<ScreenManager>();
    auto* popups = scene.CreateObject("PopupManager", mt)->AddComponent<PopupManager>();

    // Debug overlay: collects while enabled; shown with --debug-overlay, F3 in development builds.
    GameObject* debugGo = scene.CreateObject("HDebug", mt);
    auto* hdebug = debugGo->AddComponent<HDebug>();
    const engine::Application* app = engine::Application::current();
    hdebug->SetEnabled(app && app->options().debugOverlay);
    debugGo->AddComponent<HDebugToggle>()->overlay = hdebug;

    // World: the gameplay world root, authored active so that it wakes, registers and hides.
    GameObject* world = scene.CreateObject("World");
    GameObject* gamePlayGo = scene.CreateObject("gamePlay", &world->transform());
    GamePlay* gamePlay = BuildGameplayWorld(scene, &gamePlayGo->transform());
    BuildPlayerWeapons(scene, &gamePlayGo->transform());
    Layers::SetUpCollisions();
    LoadMap* loadMap = BuildLevelWorld(scene, &gamePlayGo->transform());
    BuildEnemyWorld(scene, &gamePlayGo->transform());
    // Everything in play lives under the world root, so leaving the gameplay screen hides it all;
    // only the scrolling starfield stays, behind the menus.
    {
        std::vector<Transform*> parts(gamePlayGo->transform().children().begin(),
                                      gamePlayGo->transform().children().end());
        for (Transform* t : parts)
            if (t != &gamePlay->transform() && t->gameObject().name() != "Background")
                t->SetParent(&gamePlay->transform(), false);
    }

    // Canvas with the four screen roots; only the home root is active at start.
    GameObject* canvasGo = scene.CreateObject("Canvas");
    canvasGo->AddComponent<engine::Canvas>();
    canvasGo->AddComponent<engine::RectTransform>()->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    Transform* ct = &canvasGo->transform();

    GameObject* home = Stretched(scene, "Home", ct);
    HomeManager* homeManager = BuildHomeScreen(scene, home);
    gm->homeManager = homeManager;

    GameObject* select = Stretched(scene, "SelectLevel", ct);
    gm->selectLevelManager = BuildSelectLevelScreen(scene, select);
    BuildItemShop(scene, &select->transform());
    select->SetActive(false);

    GameObject* hud = Stretched(scene, "GamePlay", ct);
    GamePlayManager* gpm = BuildGameplayHud(scene, &hud->transform());
    gm->gamePlayManager = gpm;
    if (gpm) gpm->gamePlay = gamePlay;
    if (gamePlay) gamePlay->gamePlayManager = gpm;

    // The loading overlay of the gameplay screen, shown by LoadingManager::Init.
    GameObject* loading = Stretched(scene, "Loading", &hud->transform());
    auto* backdrop = loading->AddComponent<engine::Image>();
    backdrop->color = {0.03f, 0.03f, 0.1f, 0.92f};
    auto* loader = loading->AddComponent<LoadingManager>();
    if (loadMap) {
        loader->startLevel = [loadMap] { loadMap->Init(); };
        loader->resetLevel = [loadMap] { loadMap->ResetData(); };
    }
    loader->onShown = [] {
        if (auto* tut = TutManager::instance(); tut && tut->IsTut()) tut->HideDes();
    };
    loader->onBegin = [] { GamePlayManager::state = StateGame::LOADING; };
    loader->onRelease = [] { PlayerController::isDie = false; };
    Heading(scene, &loading->transform(), N_("LOADING"));
    GameObject* tips = scene.CreateObject("txtTips", &loading->transform());
    auto* txtTips = tips->AddComponent<engine::Text>();
    txtTips->rectTransform().Set({0.f, 0.5f}, {1.f, 0.5f}, {0.5f, 0.5f}, {0.f, -60.f}, {-120.f, 220.f});
    txtTips->wrap = true;
    txtTips->font = engine::Text::FontKind::Display;
    txtTips->hAlign = engine::Text::HAlign::Center;
    txtTips->fontSize = 36;
    txtTips->outline = true;
    loader->txtTips = txtTips;
    loading->SetActive(false);
    gm->loadManager = loader;
    if (gamePlay) gamePlay->loadingManager = loading;
    hud->SetActive(false);

    GameObject* shop = Stretched(scene, "Shop", ct);
    gm->shopManager = BuildShopScreen(scene, &shop->transform());
    shop->SetActive(false);

    // Overlay screens and popups are made under these from their templates.
    screens->Group = &Stretched(scene, "Overlays", ct)->transform();
    popups->Group = &Stretched(scene, "Popups", ct)->transform();
    // Above everything: the back key may ask from any screen.
    BuildRateApp(scene, ct);
    // The first-run walk-through's overlay lies over every screen and popup.
    BuildTutorial(scene, ct, homeManager);
    // Ads, store dialogs and toasts cover even that.
    BuildServiceViews(scene, ct);
}

void RegisterFramePacing(engine::Application& app) {
    app.SetFrameRateCap([] {
        return GameManager::scene == Scene::GAMEPLAY && GamePlayManager::state == StateGame::PLAY ? 0 : 30;
    });
}

void RegisterAutomation(engine::Application& app) {
    replay::RegisterWatchAutomation(app);
    app.AddStateWriter([](nlohmann::json& s) {
        if (!replay::Playback::active()) return;
        s["replay"] = {{"step", replay::Playback::step()},
                       {"finished", replay::Playback::finished()},
                       {"divergedAt", replay::Playback::divergedAt()},
                       {"speed", replay::WatchSpeed()},
                       {"held", replay::WatchHeld()}};
    });
    app.AddStateWriter(WriteGameplayState);
    app.AddStateWriter(WriteDataState);
    app.AddStateWriter(WriteLevelState);
    app.AddStateWriter(WriteRewardState);
    app.AddStateWriter(WriteTutState);
    app.AddStateWriter([](nlohmann::json& s) {
        s["screen"] = std::string(ToString(GameManager::scene));
        s["gameState"] = std::string(ToString(GamePlayManager::state));
        if (GameManager::HasInstance()) {
            GameManager* gm = GameManager::Instance();
            s["level"] = gm->level;
            s["endless"] = gm->isEndless;
            s["sound"] = gm->sound;
            s["music"] = gm->music;
            s["coins"] = gm->coin;
        }
        if (auto* dm = DataManager::Instance()) s["coins"] = dm->coin;
        // The background track as the player hears it: which clip, and whether it sounds.
        if (SoundManager* sm = SoundManager::Instance(); sm && sm->SoundBG) {
            engine::AudioSource* bg = sm->SoundBG;
            s["musicTrack"] = bg->clip() ? bg->clip()->name() : std::string();
            s["musicPlaying"] = bg->isPlaying() && !bg->mute() && engine::AudioListener::volume() > 0.f;
        }
        const std::string overlay = OverlayName();
        s["overlay"] = overlay.empty() ? nlohmann::json(nullptr) : nlohmann::json(overlay);
    });

    RegisterServicesAutomation(app);

    // {"op":"screen","name":"SHOP"}: the same switch a screen's button makes.
    // A hit on the ship as an enemy shot would give it (ignored under the shield, as in play).
    app.automation().Register("hit_ship", [](const nlohmann::json&) {
        if (PlayerController* pc = PlayerController::Instance()) pc->OnHit();
        return nlohmann::json{{"shipDead", PlayerController::isDie}};
    });
    // {"op":"weapon","type":"BulletLaser"}: the weapon event a pickup posts, for scripts that need a
    // given weapon (a player's keyboard has no such key outside a development build).
    app.automation().Register("weapon", [](const nlohmann::json& c) {
        const std::string name = engine::Automation::StringField(c, "type");
        const auto type = TypeBulletFromString(name);
        if (!type || *type == TypeBullet::None)
            throw engine::Automation::Error("weapon: unknown type \"" + name +
                                            "\" (Bullet1, Bullet2, Bullet3, BulletAll, Power, BulletLaser, Bullet4, Bullet5)");
        GamePlayManager* gpm = GamePlayManager::Instance();
        if (!gpm || !gpm->gameObject().activeInHierarchy()) throw engine::Automation::Error("weapon: no level is being played");
        EventDispatcher::Post<EventID::Bullet>(*type);
        return nlohmann::json{{"typeBullet", std::string(ToString(gpm->typeBullet))}, {"bullet", gpm->bullet}};
    });
    app.automation().Register("screen", [](const nlohmann::json& c) {
        const std::string name = engine::Automation::StringField(c, "name");
        const auto next = SceneFromString(name);
        if (!next) throw engine::Automation::Error("screen: unknown screen \"" + name + "\" (HOME, SELECTLEVEL, GAMEPLAY, SHOP)");
        if (!GameManager::HasInstance()) throw engine::Automation::Error("screen: no game manager");
        GameManager::Instance()->ChangeState(*next);
        return nlohmann::json{{"screen", std::string(ToString(GameManager::scene))}};
    });

    // {"op":"debug_overlay","on":true}
    app.automation().Register("debug_overlay", [](const nlohmann::json& c) {
        const auto& on = engine::Automation::Field(c, "on");
        if (!on.is_boolean()) throw engine::Automation::Error("debug_overlay: \"on\" must be true or false");
        engine::Scene* scene = engine::Scene::current();
        engine::GameObject* go = scene ? scene->Find("Managers/HDebug") : nullptr;
        auto* overlay = go ? go->GetComponent<HDebug>() : nullptr;
        if (!overlay) throw engine::Automation::Error("debug_overlay: no debug overlay in the scene");
        overlay->SetEnabled(on.get<bool>());
        return nlohmann::json{{"on", overlay->enabled()}};
    });
}

}  // namespace game
