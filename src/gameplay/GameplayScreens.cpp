/*
 * Builds a level's objects in code: the world side (ship, effects, markers, containers) and the
 * HUD (bar, buttons, panels), each under a root that the caller passes in. Both builders end by
 * calling Link, which searches the scene for the three controllers and joins those it finds, so
 * the two can run in either order and the later one completes the wiring. Much of that wiring goes
 * by object name, so a renamed child is not found and its field stays empty without an error. Each
 * panel is created, has its fields filled, is bound, is switched off and is then stored in the
 * GamePlayManager.
 */
#include "gameplay/GameplayScreens.h"

#include <spdlog/spdlog.h>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "data/Economy.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Catalogue.h"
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
#include "gameplay/Burst.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GameplayLinks.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Layers.h"
#include "gameplay/PanelComplete.h"
#include "gameplay/PanelGameOver.h"
#include "gameplay/PanelMoreLive.h"
#include "gameplay/PanelPause.h"
#include "gameplay/PlayerController.h"
#include "gameplay/ScreenShake.h"
#include "kit/Widgets.h"
#include "shell/Comfort.h"
#include "shell/Extensions.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Transform;

using kit::UiSprite;
using kit::colour::kCyan;
using kit::colour::kGold;
using kit::colour::kWhite;

using UB = engine::UiBuilder;

// Where an element goes, by its top-left corner (x, y from the parent's top-left, y down) and size.
engine::UiRect Box(float x, float y, float w, float h) { return engine::UiRect::At(x + w * 0.5f, y + h * 0.5f, w, h); }

// The ui sheet's sprite (also without a renderer, as the stand-in).
engine::SpritePtr Ui(const char* name) { return engine::Resources::LoadSprite(UiSprite(name)); }

// A wide button 100 px tall with its caption and icon.
kit::PillDef Pill(std::string name, engine::UiRect rect, const char* sprite, std::string caption, const char* icon) {
    // onClick stays unset here. WatchReplayButton fills it in before building, while the panels
    // keep the button that IconPill returns in a field of their own.
    return {.name = std::move(name),
            .rect = rect,
            .sprite = UiSprite(sprite),
            .icon = UiSprite(icon),
            .label = std::move(caption),
            .layout = kit::PillLayout::Panel};
}

// Plays the attempt that just ended back in a window of its own.
void WatchReplayButton(engine::Transform* card, engine::UiRect rect) {
    // The definition is completed first and built last, because IconPill works from the def it is
    // given at the call.
    kit::PillDef def = Pill("btnWatchReplay", rect, "btn_purple", N_("WATCH REPLAY"), "icon_video");
    def.onClick = [] {
        // The hook is looked up at the press, not when the button is built, so one that is filled
        // in after the HUD exists still works. While it is unset, a press does nothing.
        if (links::Up().watchLastReplay) links::Up().watchLastReplay();
    };
    kit::IconPill(card, def);
}

// A round button with its icon (child "icon", 56 % of the button).
kit::RoundButtonDef Round(std::string name, engine::UiRect rect, const char* icon) {
    // IconOf searches for the child name "icon", so the two must change together. With the scale
    // of 0.56, a 120 px button gets an icon of about 67 px and a 90 px one about 50 px.
    return {.name = std::move(name), .rect = rect, .icon = UiSprite(icon), .iconScale = 0.56f, .iconName = "icon"};
}

// Returns null when the button has no child called "icon" or that child carries no Image. It suits
// buttons made from Round, which sets that name.
engine::Image* IconOf(engine::Button* b) {
    Transform* t = b->transform().Find("icon");
    return t ? t->gameObject().GetComponent<engine::Image>() : nullptr;
}

// Tries the scene's roots in order and returns the first match, or null when there is none. Link
// relies on there being one of each controller: a second instance further down the scene would
// never be joined up.
template <class T>
T* FindInScene(engine::Scene& scene) {
    for (Transform* root : scene.roots())
        if (T* t = root->gameObject().GetComponentInChildren<T>(true)) return t;
    return nullptr;
}

// Connects the HUD, the world root and the ship, whichever was built first.
void Link(engine::Scene& scene) {
    // Any of the three may be null because its side is not built yet, so each block below checks
    // the pair it needs. Say the world is built first and the scene has no GamePlayManager: gp and
    // pc are found, gpm is null and both blocks are skipped. The call at the end of
    // BuildGameplayHud then finds all three and runs both.
    auto* gpm = FindInScene<GamePlayManager>(scene);
    auto* gp = FindInScene<GamePlay>(scene);
    auto* pc = FindInScene<PlayerController>(scene);
    if (gpm && gp) {
        // The two sides point at each other, so both pointers are set in the same place. Running
        // this again for the same objects stores the same links.
        gpm->gamePlay = gp;
        gp->gamePlayManager = gpm;
        // BuildGameplayHud does not keep the caption it creates; this lookup by name is how
        // GamePlay gets it. Without such a child the field keeps its earlier value.
        if (Transform* info = gpm->transform().Find("txtInfo")) gp->txtInfo = info->gameObject().GetComponent<engine::Text>();
        // Filled only while empty, so an overlay that was assigned elsewhere is kept, unlike the
        // links above, which are overwritten.
        if (!gp->loadingManager)
            if (Transform* loading = gpm->transform().Find("Loading")) gp->loadingManager = &loading->gameObject();
    }
    if (gpm && pc) {
        // Finds a button by its path below the HUD root, giving null when either the object or its
        // Button is absent.
        auto button = [&](const char* n) -> engine::Button* {
            Transform* t = gpm->transform().Find(n);
            return t ? t->gameObject().GetComponent<engine::Button>() : nullptr;
        };
        // Both button fields are assigned even when the lookup gives null, whereas txtRocketCount
        // is touched only when its object is found.
        pc->btnRocket = button("btnRocket");
        // The pause button is a child of the bar, not of the HUD root, so its path has two steps.
        // Moving it in BuildGameplayHud means changing this path as well.
        pc->btnPause = button("hudBar/btnPause");
        if (Transform* count = gpm->transform().Find("btnRocket/txtCount"))
            pc->txtRocketCount = count->gameObject().GetComponent<engine::Text>();
        pc->trRocket = gpm->transform().Find("trRocket");
    }
}

// Creates the exhaust behind the ship. Its object sits below the ship's centre and is turned half
// a circle about z, so its local up points down the screen.
engine::ParticleSystem* EngineTrail(engine::Scene& scene, Transform* parent) {
    GameObject* go = scene.CreateObject("effTrail", parent);
    go->transform().SetLocalPosition({0.f, -0.62f, 0.f});
    go->transform().SetLocalEulerAngles({0.f, 0.f, 180.f});
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->sprite = engine::Resources::LoadSprite("Sprites/fx/glow");
    ps->SetMaxParticles(48);
    // At 36 particles a second living at most 0.4 s, about 14 are alive at once, well under the
    // cap of 48. A much higher rate or longer life would need the cap raised too.
    ps->rateOverTime = 36.f;
    ps->startLifetime = {0.25f, 0.4f};
    ps->startSpeed = {1.6f, 2.6f};
    ps->startSize = {0.16f, 0.26f};
    ps->coneAngle = 8.f;
    // In world space, particles already emitted stay where they are when the ship moves, so the
    // trail lags behind it. In local space the whole trail would slide sideways with the ship.
    ps->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    ps->sizeOverLifetime = {1.f, 0.3f};
    ps->colorOverLifetime = true;
    ps->colorStart = {1.f, 0.85f, 0.45f, 0.9f};
    // The end colour has zero alpha, so particles fade out instead of vanishing abruptly at the
    // end of their life.
    ps->colorEnd = {1.f, 0.35f, 0.1f, 0.f};
    ps->sortingOrder = 8;
    return ps;
}

// A burst on its own object under parent.
engine::ParticleSystem* Burst(engine::Scene& scene, const char* name, Transform* parent, const BurstDef& def) {
    // The new object carries the effect, so the returned component's transform can serve as the
    // parent of further bursts, as ShipExplosion does.
    return AddBurst(scene.CreateObject(name, parent), def);
}

// The ship's destruction: a white-hot flash, a fireball that swells and darkens, hull debris
// thrown out and falling, hot sparks and a smoke cloud left behind. The parts play when the
// effect is switched on.
engine::ParticleSystem* ShipExplosion(engine::Scene& scene, Transform* parent) {
    // The fireball is also the parent of the other parts. Switching its object on or off therefore
    // acts on the whole explosion, and the caller needs to hold only this one pointer.
    engine::ParticleSystem* fire = Burst(scene, "effDie", parent,
                                         {.sprite = "Sprites/fx/glow",
                                          .count = 26,
                                          .speed = {0.6f, 2.4f},
                                          .size = {0.7f, 1.3f},
                                          .life = {0.45f, 0.8f},
                                          .from = {1.f, 0.75f, 0.3f, 1.f},
                                          .to = {0.7f, 0.12f, 0.03f, 0.f},
                                          .sizeOverLife = {0.6f, 1.8f},
                                          .radius = 0.25f,
                                          .order = 21,
                                          .playOnAwake = true});
    Transform* at = &fire->transform();
    // Zero speed and zero spin hold the flash still over the fireball, and equal ends of the life
    // range give it a fixed 0.22 s. Order 23 puts it in front of the other parts.
    Burst(scene, "Flash", at,
          {.sprite = "Sprites/fx/flash",
           .count = 2,
           .speed = {0.f, 0.f},
           .size = {2.6f, 3.f},
           .life = {0.22f, 0.22f},
           .from = {1.f, 1.f, 0.95f, 1.f},
           .to = {1.f, 0.6f, 0.2f, 0.f},
           .sizeOverLife = {0.5f, 1.4f},
           .spin = {0.f, 0.f},
           .order = 23,
           .playOnAwake = true,
           .emit = 1});
    // Debris and smoke ask for alpha blending because they are dark: blended additively, they
    // could only brighten what lies behind them and would hardly show.
    Burst(scene, "Debris", at,
          {.sprite = "Sprites/fx/debris",
           .count = 14,
           .speed = {3.f, 6.5f},
           .size = {0.18f, 0.34f},
           .life = {0.6f, 1.f},
           .from = {0.85f, 0.8f, 0.9f, 1.f},
           .to = {0.35f, 0.3f, 0.35f, 0.f},
           .sizeOverLife = {1.f, 0.8f},
           .spin = {-540.f, 540.f},
           .gravity = 0.6f,
           .blend = engine::BlendMode::Alpha,
           .order = 22,
           .playOnAwake = true});
    Burst(scene, "Sparks", at,
          {.sprite = "Sprites/fx/spark",
           .count = 30,
           .speed = {4.f, 8.f},
           .size = {0.08f, 0.18f},
           .life = {0.2f, 0.45f},
           .from = {1.f, 0.95f, 0.8f, 1.f},
           .to = {1.f, 0.35f, 0.05f, 0.f},
           .order = 22,
           .playOnAwake = true});
    // Order 19 keeps the smoke behind the fireball (21) but in front of the hull (10). It lives up
    // to 1 s against the fireball's 0.8 s, so it can still hang there once the fire is gone.
    Burst(scene, "Smoke", at,
          {.sprite = "Sprites/fx/smoke",
           .count = 10,
           .speed = {0.3f, 1.1f},
           .size = {0.8f, 1.3f},
           .life = {0.7f, 1.f},
           .from = {0.35f, 0.3f, 0.32f, 0.75f},
           .to = {0.12f, 0.1f, 0.12f, 0.f},
           .sizeOverLife = {0.7f, 1.9f},
           .spin = {-60.f, 60.f},
           .blend = engine::BlendMode::Alpha,
           .order = 19,
           .playOnAwake = true});
    return fire;
}

// Makes a prefab whose function builds one marker under the given parent. The lambda copies the
// pointers `name` and `sprite`, not their text, so both strings must outlive the prefab. The
// callers pass string literals, which last for the whole program.
engine::Prefab MarkerPrefab(const char* name, const char* sprite, glm::vec4 tint) {
    return engine::Prefab{name, [name, sprite, tint](engine::Scene& s, Transform* parent) {
                              GameObject* go = s.CreateObject(name, parent);
                              auto* sr = go->AddComponent<engine::SpriteRenderer>();
                              sr->sprite = engine::Resources::LoadSprite(sprite);
                              sr->color = tint;
                              sr->sortingOrder = 2;
                              // The marker's object exists but is not drawn until something
                              // enables its renderer.
                              sr->SetEnabled(false);
                              return go;
                          }};
}

// Creates the ship under `root` and fills in the PlayerController's references as each part is
// made. The moving object itself holds the collider and the controller; everything drawn is a
// child of it.
void BuildShip(engine::Scene& scene, Transform* root) {
    GameObject* ship = scene.CreateObject("Player", root);
    ship->SetTag("Player");
    ship->SetLayer(Layers::Player);
    ship->transform().SetLocalPosition({0.f, -8.f, 0.f});
    // The hull is a child so that it can be drawn inward of the centre at the movement limits.
    GameObject* hullGo = scene.CreateObject("Hull", &ship->transform());
    auto* hull = hullGo->AddComponent<engine::SpriteRenderer>();
    // The ship's layers stack by this number: trail 8, flame 9, hull 10, shield 11, then the
    // explosion from 19 to 23. Markers use 2 and so stay beneath the ship.
    hull->sortingOrder = 10;
    auto* col = ship->AddComponent<engine::PolygonCollider2D>();
    // The outline runs clockwise from the nose and mirrors about x = 0, about 0.94 wide and 1.02
    // high. It belongs to the ship object, not to the hull, so shifting the hull's drawing does
    // not shift what can be hit.
    col->SetPoints({{0.f, 0.52f}, {0.47f, -0.12f}, {0.36f, -0.5f}, {-0.36f, -0.5f}, {-0.47f, -0.12f}});
    auto* pc = ship->AddComponent<PlayerController>();
    pc->collider = col;
    // Both fields refer to the one hull renderer, so a change of sprite or colour through either
    // shows in the other.
    pc->spriteRender = hull;
    pc->spaceImage = hull;
    // Loads ship0, ship1 and ship2 in that order, so a ship's index in spaceSprite equals the
    // number in its file name.
    for (int i = 0; i < 3; ++i)
        pc->spaceSprite.push_back(engine::Resources::LoadSprite("Sprites/ships/ship" + std::to_string(i)));
    // Shows the first ship to begin with. This has to follow the loop, because front() on an empty
    // vector is undefined.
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
    // The shield is built ready for use but starts switched off; goSafe is the handle for turning
    // it on.
    shield->SetActive(false);
    pc->goSafe = shield;

    GameObject* gun = scene.CreateObject("Gun", &ship->transform());
    // Places the gun just ahead of the collider's nose, which is at 0.52.
    gun->transform().SetLocalPosition({0.f, 0.55f, 0.f});
    pc->arrGun1 = {&gun->transform()};

    pc->eff = {EngineTrail(scene, &ship->transform())};
    pc->effDie = ShipExplosion(scene, &ship->transform());
    // The explosion's parts play on awake, so the object must be off until the ship is destroyed.
    // Left on, it would go off at the start of the level.
    pc->effDie->gameObject().SetActive(false);
    pc->sfxDie = pc->effDie->gameObject().AddComponent<engine::AudioSource>();
    pc->sfxDie->SetClip(engine::AudioClip::FromAssets("Sounds/ship_explode"));
    // The sound shares the explosion's object but does not start along with it; it has to be
    // played through sfxDie.
    pc->sfxDie->SetPlayOnAwake(false);
    pc->shake = ship->AddComponent<ScreenShake>();
    pc->effBullet = Burst(scene, "effBullet", &ship->transform(),
                          {.sprite = "Sprites/fx/glow",
                           .count = 24,
                           .speed = {1.f, 3.f},
                           .size = {0.15f, 0.3f},
                           .from = {0.6f, 0.95f, 1.f, 1.f},
                           .to = {0.3f, 0.6f, 1.f, 0.f}});

    // Registers the ship's drawn parts and the gun with the controller, followed by the trails. A
    // new part that should move along with the hull's drawing has to be added here too. The ship
    // itself is not in the list, and neither are effDie and effBullet.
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

// Builds the world side and returns its GamePlay, or null with a logged error when there is no
// root. Call it once per world: a ship and most of the containers are created on every call, even
// when an existing GamePlay is reused, and Link would join only the first ship it finds.
GamePlay* BuildGameplayWorld(engine::Scene& scene, Transform* worldRoot) {
    if (!worldRoot) {
        spdlog::error("BuildGameplayWorld: no world root");
        return nullptr;
    }
    // The world root itself, a child of it that already is one, or a new "gamePlay" under it.
    Transform* root = worldRoot;
    GamePlay* gp = root->gameObject().GetComponent<GamePlay>();
    if (!gp) {
        // Looks at direct children only; a GamePlay nested deeper is not noticed. When no child
        // has one, the assignment in the condition leaves gp null, which leads to the creation
        // below.
        for (Transform* c : worldRoot->children())
            if ((gp = c->gameObject().GetComponent<GamePlay>())) break;
    }
    if (gp) {
        // From here on `root` is the object that holds GamePlay, which may be a child of
        // worldRoot, so that all the parts below hang under it.
        root = &gp->transform();
    } else {
        root = &scene.CreateObject("gamePlay", worldRoot)->transform();
        gp = root->gameObject().AddComponent<GamePlay>();
    }

    gp->trnsSafe = &scene.CreateObject("trnsSafe", root)->transform();
    gp->trnsUnSafe = &scene.CreateObject("trnsUnSafe", root)->transform();
    gp->imgSafe = MarkerPrefab("imgSafe", "Sprites/fx/ring", {0.45f, 1.f, 0.55f, 0.9f});
    gp->imgUnSafe = MarkerPrefab("imgUnSafe", "Sprites/hazards/warning", kWhite);
    // An existing meteor container is reused, so whatever is already in it stays; otherwise an
    // empty one is created.
    if (Transform* meteors = root->Find("trnThienThach"))
        gp->trnThienThach = meteors;
    else
        gp->trnThienThach = &scene.CreateObject("trnThienThach", root)->transform();

    BuildShip(scene, root);
    // This has to follow BuildShip, which creates the controller being searched for. trContent is
    // placed beside the ship and not under it, so objects put in it do not move along with the
    // ship.
    if (auto* pc = root->gameObject().GetComponentInChildren<PlayerController>(true))
        pc->trContent = &scene.CreateObject("trContent", root)->transform();
    // Comes last because Link can find the controller and GamePlay only once they are in the
    // scene.
    Link(scene);
    return gp;
}

// Builds the HUD under the screen's root and returns its manager, or null with a logged error when
// there is no root. Later siblings are drawn in front, so the order of the blocks matters: the
// panels come after the bar and the rocket button in order to cover them.
GamePlayManager* BuildGameplayHud(engine::Scene& scene, Transform* gamePlayScreenRoot) {
    if (!gamePlayScreenRoot) {
        spdlog::error("BuildGameplayHud: no gameplay screen root");
        return nullptr;
    }
    Transform* hud = gamePlayScreenRoot;
    GameObject& hudGo = hud->gameObject();
    // A root that already has a RectTransform keeps its own layout. A new one gets anchors from
    // (0, 0) to (1, 1) with no offset, so the HUD fills its parent.
    if (!hudGo.GetComponent<engine::RectTransform>()) {
        auto* rt = hudGo.AddComponent<engine::RectTransform>();
        rt->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    }
    auto* gpm = hudGo.GetComponent<GamePlayManager>();
    if (!gpm) gpm = hudGo.AddComponent<GamePlayManager>();

    using engine::Text;
    // Wave caption and victory banner, under the bar so they never cover it.
    kit::Text(hud, {.name = "txtInfo",
                    .rect = Box(0.f, 430.f, 720.f, 110.f),
                    .size = 72,
                    .colour = kGold,
                    .look = kit::look::kPlay});
    {
        engine::Text* title = kit::Ribbon(hud, {.name = "objVictory",
                                                .rect = Box(100.f, 520.f, 520.f, 110.f),
                                                .title = N_("VICTORY!"),
                                                .size = 60,
                                                .look = kit::look::kPlay,
                                                .titleRect = Box(70.f, 10.f, 380.f, 70.f),
                                                .titleName = "txtVictory"});
        // Ribbon returns the title text, whose parent is the banner object. Switching off that
        // parent hides the ribbon and the text together.
        GameObject* banner = &title->transform().parent()->gameObject();
        banner->SetActive(false);
        gpm->objVictory = banner;
    }

    // Top bar: map and coins on the left, the score in the centre tab, weapon level, rockets and
    // mana on the right.
    engine::Image* bar = UB::MakeImage(hud, "hudBar", Box(0.f, 0.f, 720.f, 110.f), Ui("hud_bar"));
    // Elements added to `b` are placed from the bar's own top-left corner and move with it.
    Transform* b = &bar->transform();
    gpm->txtScore = kit::Text(b, {.name = "txtScore",
                                  .rect = Box(190.f, 14.f, 170.f, 60.f),
                                  .text = N_("Score: 0"),
                                  .size = 34,
                                  .look = kit::look::kPlay});
    gpm->txtMap = kit::Text(b, {.name = "txtMap",
                                .rect = Box(18.f, 12.f, 168.f, 40.f),
                                .text = N_("Map: 1"),
                                .size = 30,
                                .colour = kCyan,
                                .align = kit::Align::Left,
                                .look = kit::look::kPlay});
    kit::Icon(b, {.name = "imgCoin", .rect = Box(18.f, 58.f, 40.f, 40.f), .sprite = UiSprite("icon_coin")});
    gpm->txtCoin = kit::Text(b, {.name = "txtCoin",
                                 .rect = Box(64.f, 58.f, 122.f, 40.f),
                                 .text = "0",
                                 .size = 30,
                                 .colour = kGold,
                                 .align = kit::Align::Left,
                                 .look = kit::look::kPlay});
    // Counters keep room for two digits each so they never run into the next icon or the edge.
    kit::Icon(b, {.name = "imgBullet", .rect = Box(362.f, 30.f, 40.f, 40.f), .sprite = UiSprite("icon_level_up")});
    // The counters leave almost no slack: icon 362 to 402, number 404 to 446, next icon from 448,
    // and so on to the mana number, which ends at 620. Pause takes 624 to 714 of the bar's 720.
    // Widening one means shifting everything to its right.
    gpm->txtBullet = kit::Text(b, {.name = "txtBullet",
                                   .rect = Box(404.f, 30.f, 42.f, 44.f),
                                   .text = "1",
                                   .size = 30,
                                   .align = kit::Align::Left,
                                   .look = kit::look::kPlay});
    kit::Icon(b, {.name = "imgRocket", .rect = Box(448.f, 30.f, 40.f, 40.f), .sprite = UiSprite("icon_rocket")});
    gpm->txtRocket = kit::Text(b, {.name = "txtRocket",
                                   .rect = Box(490.f, 30.f, 42.f, 44.f),
                                   .text = "0",
                                   .size = 30,
                                   .align = kit::Align::Left,
                                   .look = kit::look::kPlay});
    kit::Icon(b, {.name = "imgMana", .rect = Box(534.f, 30.f, 40.f, 40.f), .sprite = UiSprite("icon_mana")});
    gpm->txtMana = kit::Text(b, {.name = "txtMana",
                                 .rect = Box(576.f, 30.f, 44.f, 44.f),
                                 .text = "0",
                                 .size = 30,
                                 .align = kit::Align::Left,
                                 .look = kit::look::kPlay});

    // Pause (in the bar, clear of the formation) and rocket buttons, shown while the finger is
    // off the ship.
    engine::Button* pause = kit::RoundButton(b, Round("btnPause", Box(624.f, 8.f, 90.f, 90.f), "icon_pause"));
    // The lambdas hold plain pointers to the manager and the button. Both belong to this HUD, the
    // manager on its root and the button below it, so they must not be destroyed separately.
    pause->onClick.AddListener([gpm, pause] { Extensions::Click(pause, [gpm] { gpm->ButtonPause(); }); });
    // An empty rectangle over exactly the same box as btnRocket, which Link hands to the
    // controller by name. Move the two together to keep them aligned.
    UB::MakeRect(hud, "trRocket", Box(36.f, 1112.f, 120.f, 120.f));
    engine::Button* rocketBtn =
        kit::RoundButton(hud, Round("btnRocket", Box(36.f, 1112.f, 120.f, 120.f), "icon_rocket"));
    rocketBtn->onClick.AddListener([rocketBtn] {
        Extensions::Click(rocketBtn, [] {
            // The ship is looked up at each press because the HUD may be built before it. Without
            // a ship the press does nothing.
            if (auto* pc = PlayerController::Instance()) pc->ClickRocket();
        });
    });
    // The stock, on the button's rim.
    kit::Text(rocketBtn, {.name = "txtCount",
                          .rect = Box(70.f, 74.f, 56.f, 44.f),
                          .text = "0",
                          .size = 32,
                          .colour = kGold,
                          .look = kit::look::kPlay});
    // Starts hidden, and the count goes with it because it is a child of the button.
    rocketBtn->gameObject().SetActive(false);

    // Pause panel.
    {
        UB::Dialog d = kit::Card(hud, {.name = "panelPause", .top = 110.f, .height = 1060.f, .title = N_("PAUSED")});
        Transform* card = &d.card->transform();
        // The panel component goes on the dialog's root and not on the card, so switching that one
        // object off hides the dimmed background and the card together.
        auto* p = d.root->gameObject().AddComponent<PanelPause>();
        // Positions are relative to the card. Rows are 100 px tall and start 115 px apart (90,
        // 205, 320), then come the toggles, the sliders and two more buttons, the last ending at
        // 1030 of the card's 1060. Another row needs a taller card.
        p->btnResume =
            kit::IconPill(card, Pill("btnResume", Box(90.f, 90.f, 400.f, 100.f), "btn_green", N_("RESUME"), "icon_play"))
                .button;
        p->btnAgain =
            kit::IconPill(card, Pill("btnAgain", Box(90.f, 205.f, 400.f, 100.f), "btn_blue", N_("RESTART"), "icon_restart"))
                .button;
        p->btnMenu =
            kit::IconPill(card, Pill("btnMenu", Box(90.f, 320.f, 400.f, 100.f), "btn_red", N_("HOME"), "icon_home")).button;
        engine::Image* row = UB::MakePanel(card, "toggles", Box(90.f, 435.f, 400.f, 140.f), Ui("panel_light"));
        // The strip behind the toggles ignores taps, so only the round buttons on it respond.
        row->raycastTarget = false;
        p->btnSound =
            kit::RoundButton(&row->transform(), Round("btnSound", Box(70.f, 14.f, 112.f, 112.f), "icon_sound_on"));
        // Keeps the icon's Image and not the button's, since the picture that shows on or off is
        // the icon.
        p->checkSound = IconOf(p->btnSound);
        // In the 400 px strip the two 112 px buttons leave 70 px at either side and 36 px between
        // them.
        p->btnMusic =
            kit::RoundButton(&row->transform(), Round("btnMusic", Box(218.f, 14.f, 112.f, 112.f), "icon_music_on"));
        p->checkMusic = IconOf(p->btnMusic);
        // The sliders and the two buttons after them are not stored in the panel; the volume each
        // slider controls is passed to it here.
        VolumeSlider(card, "sldSound", Box(90.f, 590.f, 400.f, 100.f), comfort::Volume::Sound);
        VolumeSlider(card, "sldMusic", Box(90.f, 700.f, 400.f, 100.f), comfort::Volume::Music);
        EffectsButton(card, "btnEffects", Box(90.f, 815.f, 400.f, 100.f));
        ShotOutlineButton(card, "btnShotOutline", Box(90.f, 930.f, 400.f, 100.f));
        // Runs after the button and icon fields are set. A field assigned later would still be
        // unset when Bind runs.
        p->Bind();
        d.root->gameObject().SetActive(false);
        gpm->panelPause = p;
    }

    // Game-over panel (built before the continue offer, which refers to it).
    {
        // The card is 680 px high and its last button, the replay one, ends at 610. The same order
        // applies as for the pause panel: fill the fields, bind, hide, store.
        UB::Dialog d = kit::Card(hud, {.name = "panelGameOver", .top = 330.f, .height = 680.f, .title = N_("GAME OVER")});
        Transform* card = &d.card->transform();
        auto* p = d.root->gameObject().AddComponent<PanelGameOver>();
        p->txtScore = kit::Text(card, {.name = "txtScore",
                                       .rect = Box(40.f, 90.f, 500.f, 64.f),
                                       .text = N_("Score: 0"),
                                       .size = 48,
                                       .look = kit::look::kPlay});
        p->txtHighScore = kit::Text(card, {.name = "txtHighScore",
                                           .rect = Box(40.f, 160.f, 500.f, 48.f),
                                           .text = N_("High Score: 0"),
                                           .size = 32,
                                           .colour = kGold,
                                           .look = kit::look::kPlay});
        p->btnRestart = kit::IconPill(card, Pill("btnRestart", Box(90.f, 250.f, 400.f, 100.f), "btn_green", N_("RESTART"),
                                                 "icon_restart"))
                            .button;
        p->btnHome =
            kit::IconPill(card, Pill("btnHome", Box(90.f, 380.f, 400.f, 100.f), "btn_blue", N_("HOME"), "icon_home"))
                .button;
        WatchReplayButton(card, Box(90.f, 510.f, 400.f, 100.f));
        p->Bind();
        d.root->gameObject().SetActive(false);
        gpm->panelGameOver = p;
    }

    // Continue offer. Its background takes taps and does nothing with them: the offer stays.
    {
        UB::Dialog d = kit::Card(hud, {.name = "panelSaveMe", .top = 290.f, .height = 720.f, .title = N_("CONTINUE?")});
        Transform* card = &d.card->transform();
        auto* p = d.root->gameObject().AddComponent<PanelMoreLive>();
        // Hands the panel the dimmed background, which lies behind the card.
        p->goBg = &d.dim->gameObject();
        kit::Text(card, {.name = "txtInfo",
                         .rect = Box(40.f, 84.f, 500.f, 44.f),
                         .text = N_("Your ship was destroyed!"),
                         .size = 30,
                         .look = kit::look::kPlayBody});
        p->ButtonSaveMe = kit::IconPill(card, Pill("ButtonSaveMe", Box(70.f, 150.f, 440.f, 100.f), "btn_orange",
                                                   N_("USE TOKEN"), "icon_token"))
                              .button;
        // The caption is the continue price as it stands when the HUD is built; nothing here
        // refreshes it if the price changes afterwards. It is a bare number, so unlike its
        // neighbours it is not wrapped in N_.
        p->btnBuyCoin = kit::IconPill(card, Pill("btnBuyCoin", Box(70.f, 270.f, 440.f, 100.f), "btn_green",
                                                 std::to_string(Economy::Get().continuePrice), "icon_coin"))
                            .button;
        p->btnShowVideo = kit::IconPill(card, Pill("btnShowVideo", Box(70.f, 390.f, 440.f, 100.f), "btn_purple",
                                                   N_("WATCH VIDEO"), "icon_video"))
                              .button;
        // Sits 50 px below the video button where the offers are 20 px apart, which sets refusing
        // apart from the ways to continue.
        p->btnClose =
            kit::IconPill(card, Pill("btnClose", Box(70.f, 540.f, 440.f, 100.f), "btn_red", N_("NO THANKS"), "icon_close"))
                .button;
        // Copies the pointer stored by the game-over block above, and does so before Bind.
        p->panelGameOver = gpm->panelGameOver;
        p->Bind();
        d.root->gameObject().SetActive(false);
        gpm->panelSaveMe = p;
    }

    // Victory panel.
    {
        UB::Dialog d = kit::Card(hud, {.name = "panelComplete", .top = 240.f, .height = 840.f, .title = N_("VICTORY")});
        Transform* card = &d.card->transform();
        auto* p = d.root->gameObject().AddComponent<PanelComplete>();
        // Both star pictures are kept in the panel so that it can switch each star between lit and
        // empty.
        p->starOn = Ui("icon_star");
        p->starOff = Ui("icon_star_empty");
        // Stars go in from left to right at x = 150, 250 and 350, each 80 px wide, so the row is
        // centred on 290 like the texts below it. All three start lit.
        for (int i = 0; i < 3; ++i)
            p->imgStars.push_back(
                UB::MakeIcon(card, "imgStar" + std::to_string(i), Box(150.f + 100.f * i, 70.f, 80.f, 80.f), p->starOn));
        p->txtScore = kit::Text(card, {.name = "txtScore",
                                       .rect = Box(40.f, 160.f, 500.f, 60.f),
                                       .text = N_("Score: 0"),
                                       .size = 46,
                                       .look = kit::look::kPlay});
        p->txtHighScore = kit::Text(card, {.name = "txtHighScore",
                                           .rect = Box(40.f, 222.f, 500.f, 44.f),
                                           .text = N_("High Score: 0"),
                                           .size = 30,
                                           .colour = kCyan,
                                           .look = kit::look::kPlay});
        kit::Icon(card, {.name = "imgCoin", .rect = Box(150.f, 274.f, 52.f, 52.f), .sprite = UiSprite("icon_coin")});
        p->txtCoin = kit::Text(card, {.name = "txtCoin",
                                      .rect = Box(210.f, 274.f, 240.f, 52.f),
                                      .text = N_("Coin: 0"),
                                      .size = 36,
                                      .colour = kGold,
                                      .align = kit::Align::Left,
                                      .look = kit::look::kPlay});
        // Four buttons follow at steps of 120 px from 360; the last ends at 820, just inside the
        // card's 840.
        p->btnNext =
            kit::IconPill(card, Pill("btnNext", Box(90.f, 360.f, 400.f, 100.f), "btn_orange", N_("NEXT"), "icon_play"))
                .button;
        p->btnRestart = kit::IconPill(card, Pill("btnRestart", Box(90.f, 480.f, 400.f, 100.f), "btn_blue", N_("REPLAY"),
                                                 "icon_restart"))
                            .button;
        p->btnHome =
            kit::IconPill(card, Pill("btnHome", Box(90.f, 600.f, 400.f, 100.f), "btn_red", N_("HOME"), "icon_home")).button;
        WatchReplayButton(card, Box(90.f, 720.f, 400.f, 100.f));
        p->Bind();
        d.root->gameObject().SetActive(false);
        gpm->panelComplete = p;
    }

    // The loading overlay stays in front of the HUD while it is up.
    if (Transform* loading = hud->Find("Loading")) loading->SetAsLastSibling();
    // Every child that Link looks up by name, such as txtInfo, btnRocket and trRocket, has to
    // exist by now, so this call stays at the end.
    Link(scene);
    return gpm;
}

}  // namespace game
