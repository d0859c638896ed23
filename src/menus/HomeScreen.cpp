/*
 * Assembles the home screen and the rate prompt as object trees and wires their buttons to the
 * components that answer presses. BuildHomeScreen switches its root off, has the helpers add the
 * title, ship, badges and settings panel, then adds HomeManager, fills in its references and gives
 * the root back its earlier active state. Helpers that start an endless tween put its handle in
 * g_loops, which moves into an AmbientHold on the root at the end, so the list serves one build at
 * a time. BuildRateApp shares none of that state and leaves its inner panel hidden.
 */
#include "menus/HomeScreen.h"

#include <string>
#include <vector>

#include "data/RedPointManager.h"
#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "kit/Widgets.h"
#include "menus/CoinBalance.h"
#include "menus/HomeManager.h"
#include "menus/LanguageSetting.h"
#include "menus/KeyBindingPanel.h"
#include "menus/PanelSetting.h"
#include "shell/Comfort.h"
#include "menus/RateApp.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/SoundManager.h"

namespace game {

namespace {

using engine::UiBuilder;
using engine::UiRect;

constexpr float kSide = 100.f;    // round side buttons
constexpr float kColumnX = 66.f;  // their centre, in from the screen edge
constexpr float kRowTop = 560.f;
// Rows fall at 560, 710 and 860 in both side columns. With buttons 100 units high, a step of 150
// leaves 50 units between neighbours.
constexpr float kRowStep = 150.f;

// The home screen's endless decorations hold still while a popup is in front of them, so that a
// popup with nothing moving on it leaves the window at rest.
class AmbientHold final : public engine::Behaviour {
public:
    // Filled once by BuildHomeScreen. A loop that is not in this list goes on moving behind an
    // open popup.
    std::vector<engine::TweenHandle> loops;
    void Update() override {
        const bool hold = engine::Modal::anyOpen();
        // Only a change of state reaches the handles, so they are not paused or played again on
        // every frame. A second popup opened over the first changes nothing here, and the loops
        // resume once the last one has closed.
        if (hold == held_) return;
        held_ = hold;
        for (engine::TweenHandle& h : loops) hold ? h.Pause() : h.Play();
    }

private:
    // Starts false to match loops that are already running when they are handed over. If a popup
    // is open at the first Update, that update pauses them.
    bool held_ = false;
};

// The screen's endless loops, gathered while it is built.
std::vector<engine::TweenHandle> g_loops;

// Registers a loop and returns its handle. Call it only while BuildHomeScreen runs: the list is
// cleared at its start and handed over at its end, so a loop added at another time would not reach
// AmbientHold.
engine::TweenHandle Ambient(engine::TweenHandle h) {
    g_loops.push_back(h);
    return h;
}

// A self-animating decoration: gentle up and down float.
void Float(engine::Transform& t, float amount, float period) {
    // The end point is worked out once, from the y the object has now, so it must be in its
    // resting place before this call. Yoyo brings it back to that y after each rise.
    Ambient(engine::Tweens::LocalMoveY(t, t.localPosition().y + amount, period)
                .SetEase(engine::Ease::InOutQuad)
                .SetLoops(-1, engine::LoopType::Yoyo));
}

// Later siblings draw above earlier ones, so the order here is the layering: glow at the back,
// then the emblem, then the texts.
void BuildTitle(engine::GameObject* root) {
    engine::Image* glow = UiBuilder::MakeImage(root, "TitleGlow", UiRect::Top(300.f, 760.f, 330.f),
                                               "Sprites/ui/title_glow", {1.f, 1.f, 1.f, 0.75f});
    // The picture is decoration. Taken out of raycasts, it cannot catch a press meant for
    // something beneath it.
    glow->raycastTarget = false;
    engine::Image* emblem =
        UiBuilder::MakeImage(root, "LogoEmblem", UiRect::Top(270.f, 520.f, 260.f), "Sprites/ui/logo_emblem");
    emblem->raycastTarget = false;
    emblem->preserveAspect = true;
    engine::Text* title =
        kit::Text(root, {.name = "txtTitle",
                         .rect = UiRect::Top(440.f, 680.f, 130.f),
                         .text = N_("VEXAR RAID"),
                         .size = 112,
                         .colour = kit::colour::kTitle,
                         .look = {.outlineWidth = 6.f, .outlineColour = kit::colour::kOutline, .shadow = true}});
    title->shadowOffset = {0.f, 7.f};
    title->shadowColor = {0.02f, 0.01f, 0.1f, 0.8f};
    kit::Text(root, {.name = "txtTagline",
                     .rect = UiRect::Top(510.f, 600.f, 40.f),
                     .text = N_("DEFEND THE GALAXY"),
                     .size = 30,
                     .colour = kit::colour::kSky});
}

// Builds the ship on two nested levels. The halo hangs on the stage and stays put, while the flame
// and the hull hang on the body and float together. The hull's image is returned so that
// HomeManager can hold it as imgShip.
engine::Image* BuildShip(engine::GameObject* root) {
    engine::RectTransform* stage = UiBuilder::MakeRect(root, "ShipStage", UiRect::Top(690.f, 220.f, 240.f));
    engine::Image* halo = UiBuilder::MakeImage(stage, "Halo", UiRect::Centered(300.f, 200.f, 0.f, 10.f),
                                               "Sprites/fx/glow", {0.45f, 0.75f, 1.f, 0.35f});
    halo->raycastTarget = false;
    engine::RectTransform* body = UiBuilder::MakeRect(stage, "Ship", UiRect::Centered(150.f, 165.f, 0.f, -10.f));
    // Made before the hull so that the hull covers the flame's upper end; the offset of -30 lets
    // the rest hang out below the body.
    engine::Image* flame =
        UiBuilder::MakeImage(body, "Flame", UiRect::Bottom(-30.f, 40.f, 70.f), "Sprites/ships/flame");
    flame->raycastTarget = false;
    engine::Image* ship = UiBuilder::MakeImage(body, "imgShip", UiRect::Fill(), "Sprites/ships/ship0");
    ship->preserveAspect = true;
    ship->raycastTarget = false;
    Float(body->transform(), 0.12f, 1.4f);
    // Drives the flame's own y scale, while Float drives the y position of its parent, so the two
    // tweens do not write the same value.
    Ambient(engine::Tweens::ScaleY(flame->transform(), 1.25f, 0.12f).SetLoops(-1, engine::LoopType::Yoyo));
    return ship;
}

// Puts a dot on the button and a RedPointManager beside the button, which is told which kind it
// watches and which object is its dot. BuildHomeScreen calls this while the root is inactive, so
// both fields are set before the component wakes.
RedPointManager* Badge(engine::Button* btn, TypeRedPoint type) {
    engine::Image* dot = kit::Badge(btn);
    auto* red = btn->gameObject().AddComponent<RedPointManager>();
    red->type = type;
    red->redPointAnim = &dot->gameObject();
    Ambient(engine::Tweens::Scale(dot->transform(), 1.18f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo));
    return red;
}

// A row of the settings panel: the toggle (its own image is the on/off icon) and its name. The
// whole card takes presses and passes them to the toggle, so the name toggles as the icon does.
engine::Image* ToggleRow(engine::Image* panel, const char* name, const char* button, const char* label, float y,
                         const char* icon) {
    engine::Image* card = UiBuilder::MakePanel(panel, name, UiRect::Top(y, 460.f, 124.f),
                                               UiBuilder::LoadSprite(kit::UiSprite("panel_light")));
    // The card itself must be hit by raycasts, since the press area is the whole 460 by 124 row
    // and not just the icon.
    card->raycastTarget = true;
    engine::Image* base =
        UiBuilder::MakeImage(card, "Base", UiRect::TopLeft(86.f, 64.f, 106.f, 106.f), "Sprites/ui/btn_round");
    base->preserveAspect = true;
    base->raycastTarget = false;
    // Centred 4 units above the base (60 against 64), so the icon sits slightly high on the round
    // button.
    engine::Image* check = UiBuilder::MakeImage(card, button, UiRect::TopLeft(86.f, 60.f, 72.f, 72.f), icon);
    check->preserveAspect = true;
    auto* b = check->gameObject().AddComponent<engine::Button>();
    b->SetTargetGraphic(check);
    b->navigable = false;  // the row is the one stop: it passes its presses on
    auto* rowButton = card->gameObject().AddComponent<engine::Button>();
    rowButton->SetTargetGraphic(check);
    // Invoke looks at the inner button's listeners when the press comes, so those that
    // BuildSettings adds after this function returns are reached too.
    rowButton->onClick.AddListener([b] { b->onClick.Invoke(); });
    kit::Text(card, {.name = "Label",
                     .rect = UiRect::Fill(170.f, 16.f, 20.f, 16.f),
                     .text = label,
                     .size = 46,
                     .align = kit::Align::Left});
    // The icon is returned, not the card: PanelSetting keeps it as its check image, and
    // BuildSettings fetches the inner button from its object.
    return check;
}

// Builds the hidden settings panel and, beside it under home, the key panel it opens. Rows are
// placed by their centres: the one at 938, 100 high, ends at 988, and the bottom buttons begin at
// 1140 - 84 - 50 = 1006. Another row therefore needs a taller dialog or closer spacing, and the
// key panel's height has to follow.
PanelSetting* BuildSettings(engine::GameObject* home) {
    engine::RectTransform* root = UiBuilder::MakeRect(home, "panelSetting", UiRect::Fill());
    // Switched off before PanelSetting is added, so the component does not wake before its fields
    // are filled.
    root->gameObject().SetActive(false);
    engine::Image* panel = kit::Dialog(root, {.title = N_("SETTINGS"), .width = 560.f, .height = 1140.f});
    auto* ps = root->gameObject().AddComponent<PanelSetting>();
    engine::Image* sound = ToggleRow(panel, "RowSound", "btnSound", N_("SOUND"), 132.f, "Sprites/ui/icon_sound_on");
    VolumeSlider(panel, "sldSound", UiRect::Top(254.f, 460.f, 100.f), comfort::Volume::Sound);
    engine::Image* music = ToggleRow(panel, "RowMusic", "btnMusic", N_("MUSIC"), 376.f, "Sprites/ui/icon_music_on");
    VolumeSlider(panel, "sldMusic", UiRect::Top(498.f, 460.f, 100.f), comfort::Volume::Music);
    ps->checkSound = sound;
    ps->checkMusic = music;
    // Captures nothing and is copied into each listener, so it outlives this function. The null
    // test lets a press work without a sound when there is no SoundManager.
    auto clickSound = [] {
        if (auto* sm = SoundManager::Instance()) sm->PlayClickButton();
    };
    // The listener goes on the inner button. A press on the icon and one passed on by the card
    // both end there, so either way the sound and the toggle happen once.
    auto* bs = sound->gameObject().GetComponent<engine::Button>();
    bs->onClick.AddListener([ps, bs, clickSound] {
        clickSound();
        ps->ClickSound(bs);
    });
    auto* bm = music->gameObject().GetComponent<engine::Button>();
    bm->onClick.AddListener([ps, bm, clickSound] {
        clickSound();
        ps->ClickMusic(bm);
    });
    EffectsButton(panel, "btnEffects", UiRect::Top(608.f, 460.f, 100.f));
    ShotOutlineButton(panel, "btnShotOutline", UiRect::Top(718.f, 460.f, 100.f));
    LanguageButton(panel, "btnLanguage", UiRect::Top(828.f, 460.f, 100.f));
    ps->btnOnline = kit::Button(panel, {.name = "btnOnline",
                                        .rect = UiRect::Top(938.f, 460.f, 100.f),
                                        .label = N_("ONLINE SCORES: ON"),
                                        .sprite = kit::UiSprite("btn_blue")});
    // The label is found by its child name, "Text". If the button has no such child, txtOnline is
    // left as PanelSetting initialised it.
    if (engine::Transform* t = ps->btnOnline->transform().Find("Text"))
        ps->txtOnline = t->gameObject().GetComponent<engine::Text>();
    ps->btnOnline->onClick.AddListener([ps, clickSound] {
        clickSound();
        ps->ClickOnline();
    });
    // The keyboard keys panel opens over the settings, which stay open under it.
    KeyBindingPanel* keys = BuildKeyBindingPanel(home);
    // KEYS and CLOSE are 220 wide and centred at -115 and 115, which leaves a gap of 10 between
    // them.
    engine::Button* btnKeys = kit::Button(panel, {.name = "btnKeys",
                                                  .rect = UiRect::Bottom(84.f, 220.f, 100.f, -115.f),
                                                  .label = N_("KEYS"),
                                                  .sprite = kit::UiSprite("btn_purple")});
    // The key panel was made under home after panelSetting, so as a later sibling it draws over
    // the settings. The inner lambda holds its own copy of the pointer and does not depend on the
    // outer one staying alive.
    btnKeys->onClick.AddListener([keys, btnKeys] { Extensions::Click(btnKeys, [keys] { Extensions::Show(keys, 1.f); }); });
    engine::Button* exit = kit::Button(panel, {.name = "btnExit",
                                               .rect = UiRect::Bottom(84.f, 220.f, 100.f, 115.f),
                                               .label = N_("CLOSE"),
                                               .sprite = kit::UiSprite("btn_red")});
    exit->onClick.AddListener([ps, exit] { ps->ClickExit(exit); });
    return ps;
}

}  // namespace

// Expects a valid root and returns the HomeManager added to it. The order matters: controls first,
// then the settings panel, then the manager with its references, then the listeners, and the
// root's active state last.
HomeManager* BuildHomeScreen(engine::Scene& scene, engine::GameObject* root) {
    (void)scene;
    // Built inactive, so that the manager wakes with every reference in place.
    const bool wasActive = root->activeSelf();
    root->SetActive(false);
    // Drops whatever handles an earlier use left behind, so that AmbientHold receives this
    // screen's loops alone.
    g_loops.clear();

    BuildTitle(root);
    engine::Image* ship = BuildShip(root);

    // Only the count text of the coin widget is kept; HomeManager receives it as txtCoin.
    engine::Text* coins = menus::CoinBalance(root, {.rect = UiRect::TopLeft(150.f, 64.f, 240.f, 76.f)}).count;
    engine::Button* btnSetting = kit::RoundButton(
        root,
        {.name = "btnSetting", .rect = UiRect::TopRight(64.f, 64.f, 96.f, 96.f), .icon = "Sprites/ui/icon_settings"});

    // Left column.
    engine::Button* btnRanking = kit::RoundButton(root, {.name = "btnRanking",
                                                         .rect = UiRect::TopLeft(kColumnX, kRowTop, kSide, kSide),
                                                         .icon = "Sprites/ui/icon_trophy",
                                                         .caption = N_("RANK")});
    engine::Button* btnRate =
        kit::RoundButton(root, {.name = "btnRate",
                                .rect = UiRect::TopLeft(kColumnX, kRowTop + kRowStep, kSide, kSide),
                                .icon = "Sprites/ui/icon_rate",
                                .caption = N_("RATE")});
    engine::Button* btnMoreGame =
        kit::RoundButton(root, {.name = "btnMoreGame",
                                .rect = UiRect::TopLeft(kColumnX, kRowTop + 2 * kRowStep, kSide, kSide),
                                .icon = "Sprites/ui/icon_star",
                                .caption = N_("MORE")});

    // Right column: slides in each time the screen shows.
    engine::RectTransform* right = UiBuilder::MakeRect(root, "RightFrame", UiRect::Fill());
    // RightFrame fills the root, so TopRight offsets mean the same under it as under the root, and
    // moving the frame carries all three buttons together.
    engine::Button* btnDaily = kit::RoundButton(right, {.name = "btnDaily",
                                                        .rect = UiRect::TopRight(kColumnX, kRowTop, kSide, kSide),
                                                        .icon = "Sprites/ui/icon_gift",
                                                        .caption = N_("DAILY")});
    engine::Button* btnSpin =
        kit::RoundButton(right, {.name = "btnSpin",
                                 .rect = UiRect::TopRight(kColumnX, kRowTop + kRowStep, kSide, kSide),
                                 .icon = "Sprites/ui/icon_spin",
                                 .caption = N_("SPIN")});
    engine::Button* btnShopIAP =
        kit::RoundButton(right, {.name = "btnShopIAP",
                                 .rect = UiRect::TopRight(kColumnX, kRowTop + 2 * kRowStep, kSide, kSide),
                                 .icon = "Sprites/ui/icon_shop",
                                 .caption = N_("SHOP")});
    Badge(btnDaily, TypeRedPoint::DAILYREWARD);
    Badge(btnSpin, TypeRedPoint::SPIN);

    // The three ways to play.
    engine::Button* btnPlay = kit::IconPill(root, {.name = "btnPlay",
                                                   .rect = UiRect::Top(890.f, 420.f, 136.f),
                                                   .sprite = "Sprites/ui/btn_orange",
                                                   .icon = "Sprites/ui/icon_play",
                                                   .label = N_("PLAY"),
                                                   .textSize = 64})
                                  .button;
    engine::Button* btnEndless = kit::IconPill(root, {.name = "btnEndless",
                                                      .rect = UiRect::Top(1035.f, 380.f, 112.f),
                                                      .sprite = "Sprites/ui/btn_blue",
                                                      .icon = "Sprites/ui/icon_endless",
                                                      .label = N_("ENDLESS"),
                                                      .textSize = 44})
                                     .button;
    engine::Button* btnShop = kit::IconPill(root, {.name = "btnShop",
                                                   .rect = UiRect::Top(1160.f, 380.f, 112.f),
                                                   .sprite = "Sprites/ui/btn_green",
                                                   .icon = "Sprites/ui/icon_hangar",
                                                   .label = N_("HANGAR"),
                                                   .textSize = 44})
                                  .button;
    Float(btnPlay->transform(), 0.06f, 0.9f);

    // Made after the buttons, so that the panel is a later child of the root and covers them when
    // it opens.
    PanelSetting* settings = BuildSettings(root);

    // Added while the root is still inactive, which leaves time to set the fields below before the
    // manager wakes.
    auto* home = root->AddComponent<HomeManager>();
    home->panelSetting = settings;
    home->txtCoin = coins;
    home->rightFrameTrans = &right->transform();
    home->objSpin = &btnSpin->gameObject();
    // Mind the names: objShop is the hangar button, not btnShopIAP from the right column, and
    // objClassic is the play button.
    home->objShop = &btnShop->gameObject();
    home->objClassic = &btnPlay->gameObject();
    home->imgShip = ship;

    // These six handlers receive their button. The listeners keep plain pointers, which fits
    // because the manager and the buttons all live under the same root.
    btnPlay->onClick.AddListener([home, btnPlay] { home->OnClickStart(btnPlay); });
    btnEndless->onClick.AddListener([home, btnEndless] { home->OnClickEndless(btnEndless); });
    btnShop->onClick.AddListener([home, btnShop] { home->OnClickShop(btnShop); });
    btnRate->onClick.AddListener([home, btnRate] { home->OnClickRate(btnRate); });
    btnMoreGame->onClick.AddListener([home, btnMoreGame] { home->OnClickMoreGame(btnMoreGame); });
    btnSetting->onClick.AddListener([home, btnSetting] { home->OnClickSetting(btnSetting); });
    // These act at once; the press itself still sounds.
    auto click = [] {
        if (auto* sm = SoundManager::Instance()) sm->PlayClickButton();
    };
    // The comma operator runs its left side first, so the click is requested before the action
    // starts.
    btnSpin->onClick.AddListener([home, click] { click(), home->ButtonSpin(); });
    btnDaily->onClick.AddListener([home, click] { click(), home->ButtonDaily(); });
    btnShopIAP->onClick.AddListener([home, click] { click(), home->ButtonShopIAP(); });
    btnRanking->onClick.AddListener([home, click] { click(), home->ButtonRanking(); });

    // Must come after the last Ambient call, because a loop registered later would be missing from
    // the component.
    root->AddComponent<AmbientHold>()->loops = std::move(g_loops);
    // A vector that has been moved from is valid but its contents are unspecified, so it is
    // emptied explicitly.
    g_loops.clear();
    // If the root was active, the components wake here with everything in place. If it was not,
    // they wait until the caller shows the screen.
    root->SetActive(wasActive);
    return home;
}

// Builds two full-screen levels: RateApp sits on the outer one, which stays active, and just the
// inner "panel" is switched off. The component can thus live on while its popup is hidden.
RateApp* BuildRateApp(engine::Scene& scene, engine::Transform* canvasRoot) {
    (void)scene;
    engine::RectTransform* root = UiBuilder::MakeRect(canvasRoot, "RateApp", UiRect::Fill());
    engine::RectTransform* panelRoot = UiBuilder::MakeRect(root, "panel", UiRect::Fill());
    panelRoot->gameObject().SetActive(false);
    engine::Image* panel = kit::Dialog(panelRoot, {.title = N_("RATE US"), .width = 600.f, .height = 720.f});

    engine::Image* heart =
        UiBuilder::MakeImage(panel, "imgHeart", UiRect::Top(165.f, 140.f, 140.f), "Sprites/ui/icon_rate");
    heart->preserveAspect = true;
    heart->raycastTarget = false;
    // Started directly, not through Ambient: this heart belongs to a popup, and AmbientHold pauses
    // its loops whenever a popup is open.
    engine::Tweens::Scale(heart->transform(), 1.08f, 0.6f).SetLoops(-1, engine::LoopType::Yoyo).SetUpdate(true);
    for (int i = 0; i < 5; ++i) {
        // The index is centred on the middle star, giving offsets of -144, -72, 0, 72 and 144.
        // Stars 60 wide on a step of 72 leave gaps of 12.
        engine::Image* star = UiBuilder::MakeImage(panel, "Star" + std::to_string(i + 1),
                                                   UiRect::Top(275.f, 60.f, 60.f, (static_cast<float>(i) - 2.f) * 72.f),
                                                   "Sprites/ui/icon_star");
        star->preserveAspect = true;
        star->raycastTarget = false;
    }
    kit::Text(panel, {.name = "txtAsk",
                      .rect = UiRect::Top(360.f, 520.f, 50.f),
                      .text = N_("Enjoying Vexar Raid?"),
                      .size = 38,
                      .colour = kit::colour::kTitle});
    // One sentence split into two catalogue entries, drawn at 410 and 444 as txtAsk2 and txtAsk3.
    // The loop bound below must match the number of entries.
    const char* lines[] = {N_("Rate it and help other pilots"), N_("find the game!")};
    for (int i = 0; i < 2; ++i) {
        kit::Text(panel, {.name = "txtAsk" + std::to_string(i + 2),
                          .rect = UiRect::Top(410.f + 34.f * static_cast<float>(i), 520.f, 34.f),
                          .text = lines[i],
                          .size = 27,
                          .look = kit::look::kBody});
    }

    auto* rate = root->gameObject().AddComponent<RateApp>();
    rate->panel = &panelRoot->gameObject();
    engine::Button* yes = kit::Button(panel, {.name = "btnYes",
                                              .rect = UiRect::Bottom(190.f, 360.f, 104.f),
                                              .label = N_("RATE NOW"),
                                              .sprite = kit::UiSprite("btn_green")});
    engine::Button* no = kit::Button(panel, {.name = "btnNo",
                                             .rect = UiRect::Bottom(78.f, 300.f, 96.f),
                                             .label = N_("LATER"),
                                             .sprite = kit::UiSprite("btn_blue")});
    yes->onClick.AddListener([rate, yes] { Extensions::Click(yes, [rate] { rate->OnClickYes(); }); });
    no->onClick.AddListener([rate, no] { Extensions::Click(no, [rate] { rate->OnClickNo(); }); });
    return rate;
}

}  // namespace game
