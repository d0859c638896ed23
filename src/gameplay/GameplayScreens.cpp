/*
 * Assembles the playing field and the HUD out of code, object by object. BuildGameplayWorld makes
 * the markers, the containers and the ship with its effects; BuildGameplayHud makes the counters,
 * the buttons and the four panels. Either may run first: both finish with Link(), which searches
 * the scene for the HUD manager, the world root and the ship and fills in the pointers between
 * them once both ends exist. Link() finds HUD children by name and path, so those names must match
 * the ones given at creation. Panels are built complete, bound and then switched off.
 */
#include "gameplay/GameplayScreens.h"

#include <spdlog/spdlog.h>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Layers.h"
#include "gameplay/PanelComplete.h"
#include "gameplay/PanelGameOver.h"
#include "gameplay/PanelMoreLive.h"
#include "gameplay/PanelPause.h"
#include "gameplay/PlayerController.h"
#include "gameplay/ScreenShake.h"
#include "shell/Extensions.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Transform;

constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kGold{1.f, 0.84f, 0.3f, 1.f};
constexpr glm::vec4 kCyan{0.55f, 0.95f, 1.f, 1.f};

engine::SpritePtr Ui(const char* name) { return engine::Resources::LoadSprite(std::string("Sprites/ui/") + name); }

using UB = engine::UiBuilder;

// Where an element goes, by its top-left corner (x, y from the parent's top-left, y down) and size.
engine::UiRect Box(float x, float y, float w, float h) { return engine::UiRect::At(x + w * 0.5f, y + h * 0.5f, w, h); }

// A wide button 100 px tall with its caption and icon.
engine::Button* Pill(Transform* parent, const std::string& name, float x, float y, float w, const char* sprite,
                     const std::string& caption, const char* icon) {
    return UB::MakePillButton(parent, name, Box(x, y, w, 100.f), Ui(sprite), caption, Ui(icon));
}

// A round button with its icon (child "icon", 56 % of the button).
engine::Button* Round(Transform* parent, const std::string& name, const engine::UiRect& rect, const char* icon,
                      engine::Image** iconOut = nullptr) {
    // The icon child's name matches the Find("icon") below, which is how the caller gets the Image
    // whose picture it may change later.
    engine::Button* b = UB::MakeIconButton(parent, name, Ui("btn_round"), Ui(icon), rect, {}, 0.56f, "icon");
    if (iconOut)
        if (Transform* t = b->transform().Find("icon")) *iconOut = t->gameObject().GetComponent<engine::Image>();
    return b;
}

template <class T>
T* FindInScene(engine::Scene& scene) {
    for (Transform* root : scene.roots())
        if (T* t = root->gameObject().GetComponentInChildren<T>(true)) return t;
    return nullptr;
}

// Connects the HUD, the world root and the ship, whichever was built first.
void Link(engine::Scene& scene) {
    auto* gpm = FindInScene<GamePlayManager>(scene);
    auto* gp = FindInScene<GamePlay>(scene);
    auto* pc = FindInScene<PlayerController>(scene);
    // Each pair is joined only when both ends exist. The first builder may find one end alone and
    // change nothing; the second builder's call then completes the links. Repeating the call
    // assigns the same pointers again.
    if (gpm && gp) {
        gpm->gamePlay = gp;
        gp->gamePlayManager = gpm;
        if (Transform* info = gpm->transform().Find("txtInfo")) gp->txtInfo = info->gameObject().GetComponent<engine::Text>();
        if (!gp->loadingManager)
            if (Transform* loading = gpm->transform().Find("Loading")) gp->loadingManager = &loading->gameObject();
    }
    if (gpm && pc) {
        auto button = [&](const char* n) -> engine::Button* {
            Transform* t = gpm->transform().Find(n);
            return t ? t->gameObject().GetComponent<engine::Button>() : nullptr;
        };
        pc->btnRocket = button("btnRocket");
        pc->btnPause = button("hudBar/btnPause");
        if (Transform* count = gpm->transform().Find("btnRocket/txtCount"))
            pc->txtRocketCount = count->gameObject().GetComponent<engine::Text>();
        pc->trRocket = gpm->transform().Find("trRocket");
    }
}

engine::ParticleSystem* EngineTrail(engine::Scene& scene, Transform* parent) {
    GameObject* go = scene.CreateObject("effTrail", parent);
    go->transform().SetLocalPosition({0.f, -0.62f, 0.f});
    // Half a turn points the emitter's up axis at the ship's tail.
    go->transform().SetLocalEulerAngles({0.f, 0.f, 180.f});
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->sprite = engine::Resources::LoadSprite("Sprites/fx/glow");
    // At 36 particles a second living at most 0.4 seconds, about 14 exist at once, well under the
    // cap of 48. Raising the rate or the lifetime calls for checking the cap.
    ps->SetMaxParticles(48);
    ps->rateOverTime = 36.f;
    ps->startLifetime = {0.25f, 0.4f};
    ps->startSpeed = {1.6f, 2.6f};
    ps->startSize = {0.16f, 0.26f};
    ps->coneAngle = 8.f;
    // World space frees emitted particles from the ship's later movement, so the trail bends
    // behind it instead of sliding along.
    ps->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    ps->sizeOverLifetime = {1.f, 0.3f};
    ps->colorOverLifetime = true;
    ps->colorStart = {1.f, 0.85f, 0.45f, 0.9f};
    ps->colorEnd = {1.f, 0.35f, 0.1f, 0.f};
    // Trail 8, flame 9, hull 10 and shield 11 form the ship's stack from back to front.
    ps->sortingOrder = 8;
    return ps;
}

// Sets up a one-shot puff: count particles leave together at time zero, spread from a small
// circle, and fade from one colour to the other. speed and size are ranges from low to high.
// Callers adjust the returned system before it plays.
engine::ParticleSystem* Burst(engine::Scene& scene, const char* name, Transform* parent, const char* sprite, int count,
                              glm::vec2 speed, glm::vec2 size, glm::vec4 from, glm::vec4 to) {
    GameObject* go = scene.CreateObject(name, parent);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->sprite = engine::Resources::LoadSprite(sprite);
    ps->SetMaxParticles(count);
    ps->looping = false;
    // Nothing starts by itself here; a caller that wants the effect to start with its object turns
    // this back on.
    ps->playOnAwake = false;
    ps->duration = 1.f;
    ps->rateOverTime = 0.f;
    ps->bursts = {{0.f, count}};
    ps->shape = engine::ParticleSystem::Shape::Circle;
    ps->radius = 0.15f;
    ps->startLifetime = {0.35f, 0.9f};
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->rotationSpeed = {-180.f, 180.f};
    ps->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    ps->sizeOverLifetime = {1.f, 0.4f};
    ps->colorOverLifetime = true;
    ps->colorStart = from;
    ps->colorEnd = to;
    ps->sortingOrder = 20;
    return ps;
}

// The ship's destruction: a white-hot flash, a fireball that swells and darkens, hull debris
// thrown out and falling, hot sparks and a smoke cloud left behind. The parts play when the
// effect is switched on.
engine::ParticleSystem* ShipExplosion(engine::Scene& scene, Transform* parent) {
    // The fireball is the parent of the other four parts and the object that is switched on and
    // off, so one switch starts them all. Each part sets playOnAwake for that reason, undoing
    // Burst()'s default.
    engine::ParticleSystem* fire = Burst(scene, "effDie", parent, "Sprites/fx/glow", 26, {0.6f, 2.4f}, {0.7f, 1.3f},
                                         {1.f, 0.75f, 0.3f, 1.f}, {0.7f, 0.12f, 0.03f, 0.f});
    fire->startLifetime = {0.45f, 0.8f};
    fire->sizeOverLifetime = {0.6f, 1.8f};
    fire->radius = 0.25f;
    fire->sortingOrder = 21;
    fire->playOnAwake = true;
    Transform* at = &fire->transform();

    engine::ParticleSystem* flash = Burst(scene, "Flash", at, "Sprites/fx/flash", 2, {0.f, 0.f}, {2.6f, 3.f},
                                          {1.f, 1.f, 0.95f, 1.f}, {1.f, 0.6f, 0.2f, 0.f});
    flash->startLifetime = {0.22f, 0.22f};
    flash->sizeOverLifetime = {0.5f, 1.4f};
    // Burst() had set two particles; this replaces the list with a single one. Zero speed and zero
    // spin keep it still, and equal lifetime limits make it last exactly 0.22 seconds.
    flash->bursts = {{0.f, 1}};
    flash->rotationSpeed = {0.f, 0.f};
    flash->sortingOrder = 23;
    flash->playOnAwake = true;

    engine::ParticleSystem* debris = Burst(scene, "Debris", at, "Sprites/fx/debris", 14, {3.f, 6.5f}, {0.18f, 0.34f},
                                           {0.85f, 0.8f, 0.9f, 1.f}, {0.35f, 0.3f, 0.35f, 0.f});
    // Alpha blending lets the dark debris cover what is behind it; added to the picture, dark
    // colours would hardly show.
    debris->blend = engine::BlendMode::Alpha;
    debris->startLifetime = {0.6f, 1.f};
    debris->sizeOverLifetime = {1.f, 0.8f};
    debris->rotationSpeed = {-540.f, 540.f};
    debris->gravityModifier = 0.6f;
    debris->sortingOrder = 22;
    debris->playOnAwake = true;

    engine::ParticleSystem* sparks = Burst(scene, "Sparks", at, "Sprites/fx/spark", 30, {4.f, 8.f}, {0.08f, 0.18f},
                                           {1.f, 0.95f, 0.8f, 1.f}, {1.f, 0.35f, 0.05f, 0.f});
    sparks->startLifetime = {0.2f, 0.45f};
    sparks->sortingOrder = 22;
    sparks->playOnAwake = true;

    engine::ParticleSystem* smoke = Burst(scene, "Smoke", at, "Sprites/fx/smoke", 10, {0.3f, 1.1f}, {0.8f, 1.3f},
                                          {0.35f, 0.3f, 0.32f, 0.75f}, {0.12f, 0.1f, 0.12f, 0.f});
    smoke->blend = engine::BlendMode::Alpha;
    smoke->startLifetime = {0.7f, 1.f};
    smoke->sizeOverLifetime = {0.7f, 1.9f};
    smoke->rotationSpeed = {-60.f, 60.f};
    // Smoke at 19 lies under the fireball at 21, the debris and sparks at 22 and the flash at 23,
    // yet over the ship's own parts, which end at 11.
    smoke->sortingOrder = 19;
    smoke->playOnAwake = true;
    return fire;
}

engine::Prefab MarkerPrefab(const char* name, const char* sprite, glm::vec4 tint) {
    // The lambda runs later, on each instantiation, and holds name and sprite as bare pointers.
    // They must outlive the prefab, which the string literals passed in this code do.
    return engine::Prefab{name, [name, sprite, tint](engine::Scene& s, Transform* parent) {
                              GameObject* go = s.CreateObject(name, parent);
                              auto* sr = go->AddComponent<engine::SpriteRenderer>();
                              sr->sprite = engine::Resources::LoadSprite(sprite);
                              sr->color = tint;
                              sr->sortingOrder = 2;
                              // A new marker is invisible until its user enables the renderer.
                              sr->SetEnabled(false);
                              return go;
                          }};
}

void BuildShip(engine::Scene& scene, Transform* root) {
    GameObject* ship = scene.CreateObject("Player", root);
    ship->SetTag("Player");
    ship->SetLayer(Layers::Player);
    ship->transform().SetLocalPosition({0.f, -8.f, 0.f});
    // The hull is a child so that it can be drawn inward of the centre at the movement limits.
    GameObject* hullGo = scene.CreateObject("Hull", &ship->transform());
    auto* hull = hullGo->AddComponent<engine::SpriteRenderer>();
    hull->sortingOrder = 10;
    auto* col = ship->AddComponent<engine::PolygonCollider2D>();
    // Five points outline the hull: nose at the top, shoulders 0.94 apart, tail 0.72 apart. The
    // shape belongs to the ship object, so shifting the hull picture leaves the hit area where it
    // is.
    col->SetPoints({{0.f, 0.52f}, {0.47f, -0.12f}, {0.36f, -0.5f}, {-0.36f, -0.5f}, {-0.47f, -0.12f}});
    auto* pc = ship->AddComponent<PlayerController>();
    pc->collider = col;
    // Both fields name the same renderer, so a new picture set through one is seen through the
    // other.
    pc->spriteRender = hull;
    pc->spaceImage = hull;
    // Index i is the picture's number in the file name, so the order of the list matters: ship0,
    // ship1, ship2.
    for (int i = 0; i < 3; ++i)
        pc->spaceSprite.push_back(engine::Resources::LoadSprite("Sprites/ships/ship" + std::to_string(i)));
    hull->sprite = pc->spaceSprite.front();

    GameObject* flame = scene.CreateObject("Flame", &ship->transform());
    flame->transform().SetLocalPosition({0.f, -0.72f, 0.f});
    auto* fr = flame->AddComponent<engine::SpriteRenderer>();
    fr->sprite = engine::Resources::LoadSprite("Sprites/ships/flame");
    fr->sortingOrder = 9;
    pc->goFlame = flame;

    GameObject* shield = scene.CreateObject("goSafe", &ship->transform());
    auto* sr = shield->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Resources::LoadSprite("Sprites/ships/shield");
    sr->sortingOrder = 11;
    shield->SetLayer(Layers::Player);
    shield->SetActive(false);
    pc->goSafe = shield;

    GameObject* gun = scene.CreateObject("Gun", &ship->transform());
    // The muzzle lies just ahead of the nose, 0.55 against 0.52, which puts it outside the hull's
    // outline.
    gun->transform().SetLocalPosition({0.f, 0.55f, 0.f});
    pc->arrGun1 = {&gun->transform()};

    pc->eff = {EngineTrail(scene, &ship->transform())};
    pc->effDie = ShipExplosion(scene, &ship->transform());
    // Switched off at once, since its parts are set to play as soon as their object is active.
    pc->effDie->gameObject().SetActive(false);
    pc->sfxDie = pc->effDie->gameObject().AddComponent<engine::AudioSource>();
    pc->sfxDie->SetClip(engine::AudioClip::FromAssets("Sounds/ship_explode"));
    // The sound sits on the same object as the explosion but does not start with it; it needs its
    // own play call.
    pc->sfxDie->SetPlayOnAwake(false);
    pc->shake = ship->AddComponent<ScreenShake>();
    // Unlike the explosion this object stays active and keeps playOnAwake off, so it waits for an
    // explicit play call.
    pc->effBullet = Burst(scene, "effBullet", &ship->transform(), "Sprites/fx/glow", 24, {1.f, 3.f}, {0.15f, 0.3f},
                          {0.6f, 0.95f, 1.f, 1.f}, {0.3f, 0.6f, 1.f, 0.f});

    // Registers the child objects that make up the ship's look. The explosion and effBullet are
    // not in the list.
    for (GameObject* part : {hullGo, flame, shield, gun}) pc->AddArt(&part->transform());
    for (auto* e : pc->eff) pc->AddArt(&e->transform());

    // The continuous weapons, when their builders have put them under the ship.
    if (Transform* laser = ship->transform().Find("laser")) {
        pc->laser = &laser->gameObject();
        pc->AddArt(laser);
    }
    if (Transform* stream = ship->transform().Find("bullet5")) {
        pc->bullet5 = &stream->gameObject();
        pc->AddArt(stream);
    }
}

}  // namespace

// Returns the GamePlay component it used or made, null without a world root. Only the root
// component and the meteor container are reused; markers and ship are made anew on each call, so a
// second call would add a second ship.
GamePlay* BuildGameplayWorld(engine::Scene& scene, Transform* worldRoot) {
    if (!worldRoot) {
        spdlog::error("BuildGameplayWorld: no world root");
        return nullptr;
    }
    // The world root itself, a child of it that already is one, or a new "gamePlay" under it.
    Transform* root = worldRoot;
    GamePlay* gp = root->gameObject().GetComponent<GamePlay>();
    if (!gp) {
        // Only direct children are searched, and the first one that has the component wins. gp
        // stays null when none does.
        for (Transform* c : worldRoot->children())
            if ((gp = c->gameObject().GetComponent<GamePlay>())) break;
    }
    if (gp) {
        root = &gp->transform();
    } else {
        root = &scene.CreateObject("gamePlay", worldRoot)->transform();
        gp = root->gameObject().AddComponent<GamePlay>();
    }

    gp->trnsSafe = &scene.CreateObject("trnsSafe", root)->transform();
    gp->trnsUnSafe = &scene.CreateObject("trnsUnSafe", root)->transform();
    gp->imgSafe = MarkerPrefab("imgSafe", "Sprites/fx/ring", {0.45f, 1.f, 0.55f, 0.9f});
    gp->imgUnSafe = MarkerPrefab("imgUnSafe", "Sprites/hazards/warning", kWhite);
    if (Transform* meteors = root->Find("trnThienThach"))
        gp->trnThienThach = meteors;
    else
        gp->trnThienThach = &scene.CreateObject("trnThienThach", root)->transform();

    BuildShip(scene, root);
    // trContent hangs under the world root and not under the ship, so its contents do not follow
    // the ship's movement.
    if (auto* pc = root->gameObject().GetComponentInChildren<PlayerController>(true))
        pc->trContent = &scene.CreateObject("trContent", root)->transform();
    Link(scene);
    return gp;
}

// Reuses the manager on the screen root or adds one, and fills in its pointers as each part is
// built; null without a root.
GamePlayManager* BuildGameplayHud(engine::Scene& scene, Transform* gamePlayScreenRoot) {
    if (!gamePlayScreenRoot) {
        spdlog::error("BuildGameplayHud: no gameplay screen root");
        return nullptr;
    }
    Transform* hud = gamePlayScreenRoot;
    GameObject& hudGo = hud->gameObject();
    if (!hudGo.GetComponent<engine::RectTransform>()) {
        auto* rt = hudGo.AddComponent<engine::RectTransform>();
        // Anchors from 0 to 1 with zero offsets make the HUD fill its parent at whatever size that
        // has.
        rt->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    }
    auto* gpm = hudGo.GetComponent<GamePlayManager>();
    if (!gpm) gpm = hudGo.AddComponent<GamePlayManager>();

    using engine::Text;
    constexpr Text::FontKind kBody = Text::FontKind::Body, kDisplay = Text::FontKind::Display;
    constexpr Text::HAlign kLeft = Text::HAlign::Left;

    // Wave caption and victory banner, under the bar so they never cover it.
    UB::MakeLabel(hud, "txtInfo", Box(0.f, 430.f, 720.f, 110.f), "", 72, kGold);
    {
        engine::Image* banner = UB::MakeImage(hud, "objVictory", Box(100.f, 520.f, 520.f, 110.f), Ui("panel_header"));
        // The banner is for show, so it lets touches through to what lies below.
        banner->raycastTarget = false;
        UB::MakeLabel(banner, "txtVictory", Box(70.f, 10.f, 380.f, 70.f), "VICTORY!", 60);
        banner->gameObject().SetActive(false);
        gpm->objVictory = &banner->gameObject();
    }

    // Top bar: map and coins on the left, the score in the centre tab, weapon level, rockets and
    // mana on the right.
    engine::Image* bar = UB::MakeImage(hud, "hudBar", Box(0.f, 0.f, 720.f, 110.f), Ui("hud_bar"));
    Transform* b = &bar->transform();
    gpm->txtScore = UB::MakeLabel(b, "txtScore", Box(190.f, 14.f, 170.f, 60.f), "Score: 0", 34);
    gpm->txtMap = UB::MakeLabel(b, "txtMap", Box(18.f, 12.f, 168.f, 40.f), "Map: 1", 30, kCyan, kDisplay, kLeft);
    UB::MakeIcon(b, "imgCoin", Box(18.f, 58.f, 40.f, 40.f), Ui("icon_coin"));
    gpm->txtCoin = UB::MakeLabel(b, "txtCoin", Box(64.f, 58.f, 122.f, 40.f), "0", 30, kGold, kDisplay, kLeft);
    // Counters keep room for two digits each so they never run into the next icon or the edge.
    UB::MakeIcon(b, "imgBullet", Box(362.f, 30.f, 40.f, 40.f), Ui("icon_level_up"));
    // The label ends at 404 + 42 = 446, two pixels before the rocket icon at 448, so widening it
    // means moving everything to its right.
    gpm->txtBullet = UB::MakeLabel(b, "txtBullet", Box(404.f, 30.f, 42.f, 44.f), "1", 30, kWhite, kDisplay, kLeft);
    UB::MakeIcon(b, "imgRocket", Box(448.f, 30.f, 40.f, 40.f), Ui("icon_rocket"));
    gpm->txtRocket = UB::MakeLabel(b, "txtRocket", Box(490.f, 30.f, 42.f, 44.f), "0", 30, kWhite, kDisplay, kLeft);
    UB::MakeIcon(b, "imgMana", Box(534.f, 30.f, 40.f, 40.f), Ui("icon_mana"));
    gpm->txtMana = UB::MakeLabel(b, "txtMana", Box(576.f, 30.f, 44.f, 44.f), "0", 30, kWhite, kDisplay, kLeft);

    // Pause (in the bar, clear of the formation) and rocket buttons, shown while the finger is
    // off the ship.
    engine::Button* pause = Round(b, "btnPause", Box(624.f, 8.f, 90.f, 90.f), "icon_pause");
    pause->onClick.AddListener([gpm, pause] { Extensions::Click(pause, [gpm] { gpm->ButtonPause(); }); });
    // An empty rectangle with the same box as the rocket button. It stays active while the button
    // is hidden, and Link() gives it to the ship as trRocket.
    UB::MakeRect(hud, "trRocket", Box(36.f, 1112.f, 120.f, 120.f));
    engine::Button* rocketBtn = Round(hud, "btnRocket", Box(36.f, 1112.f, 120.f, 120.f), "icon_rocket");
    // The ship is looked up at the moment of the click and not captured here, because the HUD may
    // be built before the ship exists.
    rocketBtn->onClick.AddListener([rocketBtn] {
        Extensions::Click(rocketBtn, [] {
            if (auto* pc = PlayerController::Instance()) pc->ClickRocket();
        });
    });
    // The stock, on the button's rim.
    UB::MakeLabel(rocketBtn, "txtCount", Box(70.f, 74.f, 56.f, 44.f), "0", 32, kGold);
    // Hidden from the start; Link() hands the button to the ship, which can then show it.
    rocketBtn->gameObject().SetActive(false);

    // Pause panel.
    {
        // The dialog comes in parts: the panel's script goes on the root, so switching the root
        // hides everything, and the contents go on the card.
        UB::Dialog d = UB::MakeDialog(hud, "panelPause", 330.f, 650.f, "PAUSED");
        Transform* card = &d.card->transform();
        auto* p = d.root->gameObject().AddComponent<PanelPause>();
        p->btnResume = Pill(card, "btnResume", 90.f, 90.f, 400.f, "btn_green", "RESUME", "icon_play");
        p->btnAgain = Pill(card, "btnAgain", 90.f, 210.f, 400.f, "btn_blue", "RESTART", "icon_restart");
        p->btnMenu = Pill(card, "btnMenu", 90.f, 330.f, 400.f, "btn_red", "HOME", "icon_home");
        engine::Image* row = UB::MakePanel(card, "toggles", Box(90.f, 460.f, 400.f, 140.f), Ui("panel_light"));
        row->raycastTarget = false;
        // The last argument receives the button's icon image, the one a toggle repaints. In the
        // 400 wide row the two buttons leave 70 at either side and 36 between them: 70 + 112 =
        // 182, then 218 + 112 = 330.
        p->btnSound = Round(&row->transform(), "btnSound", Box(70.f, 14.f, 112.f, 112.f), "icon_sound_on", &p->checkSound);
        p->btnMusic = Round(&row->transform(), "btnMusic", Box(218.f, 14.f, 112.f, 112.f), "icon_music_on", &p->checkMusic);
        // Bind() comes after the fields above are filled, so it works on the finished panel.
        p->Bind();
        d.root->gameObject().SetActive(false);
        gpm->panelPause = p;
    }

    // Game-over panel (built before the continue offer, which refers to it).
    {
        UB::Dialog d = UB::MakeDialog(hud, "panelGameOver", 360.f, 560.f, "GAME OVER");
        Transform* card = &d.card->transform();
        auto* p = d.root->gameObject().AddComponent<PanelGameOver>();
        p->txtScore = UB::MakeLabel(card, "txtScore", Box(40.f, 90.f, 500.f, 64.f), "Score: 0", 48);
        p->txtHighScore = UB::MakeLabel(card, "txtHighScore", Box(40.f, 160.f, 500.f, 48.f), "High Score: 0", 32, kGold);
        p->btnRestart = Pill(card, "btnRestart", 90.f, 250.f, 400.f, "btn_green", "RESTART", "icon_restart");
        p->btnHome = Pill(card, "btnHome", 90.f, 380.f, 400.f, "btn_blue", "HOME", "icon_home");
        p->Bind();
        d.root->gameObject().SetActive(false);
        gpm->panelGameOver = p;
    }

    // Continue offer. Its background takes taps and does nothing with them: the offer stays.
    {
        UB::Dialog d = UB::MakeDialog(hud, "panelSaveMe", 290.f, 720.f, "CONTINUE?");
        Transform* card = &d.card->transform();
        auto* p = d.root->gameObject().AddComponent<PanelMoreLive>();
        p->goBg = &d.dim->gameObject();
        UB::MakeLabel(card, "txtInfo", Box(40.f, 84.f, 500.f, 44.f), "Your ship was destroyed!", 30, kWhite, kBody);
        p->ButtonSaveMe = Pill(card, "ButtonSaveMe", 70.f, 150.f, 440.f, "btn_orange", "USE TOKEN", "icon_token");
        p->btnBuyCoin = Pill(card, "btnBuyCoin", 70.f, 270.f, 440.f, "btn_green", "500", "icon_coin");
        p->btnShowVideo = Pill(card, "btnShowVideo", 70.f, 390.f, 440.f, "btn_purple", "WATCH VIDEO", "icon_video");
        p->btnClose = Pill(card, "btnClose", 70.f, 540.f, 440.f, "btn_red", "NO THANKS", "icon_close");
        p->panelGameOver = gpm->panelGameOver;
        p->Bind();
        d.root->gameObject().SetActive(false);
        gpm->panelSaveMe = p;
    }

    // Victory panel.
    {
        UB::Dialog d = UB::MakeDialog(hud, "panelComplete", 300.f, 720.f, "VICTORY");
        Transform* card = &d.card->transform();
        auto* p = d.root->gameObject().AddComponent<PanelComplete>();
        p->starOn = Ui("icon_star");
        p->starOff = Ui("icon_star_empty");
        // The stars start at x = 150, 250 and 350 and are 80 wide, so the row spans 150 to 430 and
        // is centred on 290, like the labels from 40 to 540.
        for (int i = 0; i < 3; ++i)
            p->imgStars.push_back(
                UB::MakeIcon(card, "imgStar" + std::to_string(i), Box(150.f + 100.f * i, 70.f, 80.f, 80.f), p->starOn));
        p->txtScore = UB::MakeLabel(card, "txtScore", Box(40.f, 160.f, 500.f, 60.f), "Score: 0", 46);
        p->txtHighScore = UB::MakeLabel(card, "txtHighScore", Box(40.f, 222.f, 500.f, 44.f), "High Score: 0", 30, kCyan);
        UB::MakeIcon(card, "imgCoin", Box(150.f, 274.f, 52.f, 52.f), Ui("icon_coin"));
        p->txtCoin = UB::MakeLabel(card, "txtCoin", Box(210.f, 274.f, 240.f, 52.f), "Coin: 0", 36, kGold, kDisplay, kLeft);
        p->btnNext = Pill(card, "btnNext", 90.f, 360.f, 400.f, "btn_orange", "NEXT", "icon_play");
        p->btnRestart = Pill(card, "btnRestart", 90.f, 480.f, 400.f, "btn_blue", "REPLAY", "icon_restart");
        p->btnHome = Pill(card, "btnHome", 90.f, 600.f, 400.f, "btn_red", "HOME", "icon_home");
        p->Bind();
        d.root->gameObject().SetActive(false);
        gpm->panelComplete = p;
    }

    // The loading overlay stays in front of the HUD while it is up.
    if (Transform* loading = hud->Find("Loading")) loading->SetAsLastSibling();
    // Completes the links when the world was built first; when it was not, the world builder's own
    // call does it.
    Link(scene);
    return gpm;
}

}  // namespace game
