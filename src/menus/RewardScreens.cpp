/*
 * Builds the reward box, the daily calendar and the lucky-spin screen in code and registers their
 * builders as prefabs under resource paths. Each builder makes an inactive full-size root, adds
 * the component that runs the screen, lays out pictures, texts and buttons, and stores pointers to
 * them in that component's fields. The spin screen is wired as a chain: UISpin holds
 * SpinRewardController, which holds SpinController, which holds the SpinEngine on the wheel.
 * WriteRewardState follows the same chain to report the wheel as JSON, and reaches the reward box
 * through PopupReward::instance().
 */
#include "menus/RewardScreens.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "data/Economy.h"
#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "kit/Widgets.h"
#include "menus/CoinBalance.h"
#include "engine/ui/Modal.h"
#include "menus/PopupDaily.h"
#include "menus/PopupReward.h"
#include "menus/RewardSounds.h"
#include "menus/SpinEngine.h"
#include "menus/UISpin.h"
#include "shell/Config.h"
#include "shell/Extensions.h"
#include "shell/ScreenManager.h"
#include "shell/SoundManager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::UiBuilder;
using engine::UiRect;

void ClickSound() {
    // Without a sound manager the press is silent, and the spin buttons' handlers still go on to
    // their action.
    if (auto* sm = SoundManager::Instance()) sm->PlayClickButton();
}

GameObject* Root(engine::Scene& s, Transform* parent, const char* name) {
    GameObject* go = s.CreateObject(name, parent);
    // Anchors from 0 to 1 with zero offsets stretch the root over its whole parent, so the rects
    // placed inside it are measured from the parent's edges and centre.
    go->AddComponent<engine::RectTransform>()->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    return go;
}

// The reward box's top edge, px below the screen's top; a centred panel h px tall with its top
// there is moved by this much down from the centre.
constexpr float kRewardBoxTop = 330.f;
// 640 is the centre's distance from the screen's top. A 640 px panel gets 330 + 320 - 640 = 10 and
// a 690 px one gets 330 + 345 - 640 = 35: both tops then lie at 330, and the taller panel ends 50
// px lower.
constexpr float TopAt(float h) { return kRewardBoxTop + h * 0.5f - 640.f; }

// Adds one picture through kit::Icon. The default white tint leaves the art's own colours as they
// are; the image is returned so that callers can keep it, hide it or animate it.
engine::Image* Deco(kit::Parent parent, std::string name, const UiRect& rect, std::string_view sprite,
                    glm::vec4 colour = kit::colour::kWhite) {
    return kit::Icon(parent, {.name = std::move(name), .rect = rect, .sprite = std::string(sprite), .colour = colour});
}

// ---- the reward box ----

GameObject* BuildPopupReward(engine::Scene& s, Transform* parent) {
    GameObject* root = Root(s, parent, "PopupReward");
    // Switched off before the components are added, so the box is not active while its fields are
    // still being filled in below.
    root->SetActive(false);
    auto* popup = root->AddComponent<PopupReward>();
    auto* modal = root->AddComponent<engine::Modal>();
    root->AddComponent<RewardSounds>();
    popup->NoScale = true;  // the box pops in from its own smaller start

    engine::Image* bg = UiBuilder::MakePanel(root, "bg", UiRect::Centered(580.f, 640.f, 0.f, TopAt(640.f)));
    // Both fields point at the same panel, so a move or scale made through one of them is also
    // seen through the other.
    popup->bg = &bg->transform();
    popup->bgPopup = &bg->transform();
    popup->txtName = kit::Ribbon(bg, {.title = N_("Reward")});

    // The prize stands in a slowly turning sunburst with sparkles around it.
    engine::RectTransform* stage = UiBuilder::MakeRect(bg, "Prize", UiRect::Top(255.f, 420.f, 300.f));
    engine::Image* rays = Deco(stage, "Rays", UiRect::Centered(380.f, 380.f), "Sprites/ui/item_glow");
    // One clockwise turn takes 9 s, or 40 degrees a second. The end angle looks the same as the
    // start, so the rotate mode has to count the full turn; linear easing and incremental loops
    // keep the speed even where one turn joins the next.
    engine::Tweens::LocalRotate(rays->transform(), {0.f, 0.f, -360.f}, 9.f, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental)
        .SetUpdate(true);
    // Made after the rays and before the icon, so it draws between them. It starts hidden, unlike
    // the rays, which turn from the start.
    popup->imgBurst = Deco(stage, "Burst", UiRect::Centered(440.f, 440.f), "Sprites/fx/prize_burst");
    popup->imgBurst->gameObject().SetActive(false);
    engine::RectTransform* holder = UiBuilder::MakeRect(stage, "Icon", UiRect::Centered(96.f, 96.f));
    // The scale sits on the holder, not on the picture: the 96 px icon appears about 163 px wide
    // (96 x 1.7), while imgIcon keeps its own scale of 1.
    holder->transform().SetLocalScale(glm::vec3(1.7f));
    popup->imgIcon = Deco(holder, "imgIcon", UiRect::Centered(96.f, 96.f), "Sprites/coin");
    // Bobs the holder up by 0.08 units and back, 0.9 s each way. The end height is worked out from
    // the holder's position at this moment, so the holder has to be placed before the tween is
    // made.
    engine::Tweens::LocalMoveY(holder->transform(), holder->transform().localPosition().y + 0.08f, 0.9f)
        .SetEase(engine::Ease::InOutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);

    popup->txtNum = kit::Text(bg, {.name = "txtNum",
                                   .rect = UiRect::Top(440.f, 460.f, 80.f),
                                   .size = 64,
                                   .colour = kit::colour::kPrize,
                                   .look = {.outlineWidth = 4.f, .shadow = true}});

    popup->btnClaim = kit::Button(bg, {.name = "btnClaim",
                                       .rect = UiRect::Bottom(85.f, 250.f, 108.f),
                                       .label = N_("Claim"),
                                       .sprite = kit::UiSprite("btn_orange")});
    // Relies on kit::Button naming its label child "Text". A renamed child must be renamed here
    // too, since the result of Find is used without a check.
    popup->txtClaim = popup->btnClaim->transform().Find("Text")->gameObject().GetComponent<engine::Text>();
    modal->primary = &popup->btnClaim->gameObject();
    // Stands at the same height as the claim button, shifted sideways by kButtonSpread. The claim
    // button is built in the middle, so the two positions have to be considered together when
    // either changes.
    popup->btnVideo = kit::IconPill(bg, {.name = "btnVideo",
                                         .rect = UiRect::Bottom(85.f, 250.f, 108.f, PopupReward::kButtonSpread),
                                         .sprite = kit::UiSprite("btn_purple"),
                                         .icon = kit::UiSprite("icon_video"),
                                         .label = N_("x2"),
                                         .textSize = 52})
                          .button;
    // The press sounds at once; the action follows the press feedback.
    auto* claim = popup->btnClaim;
    auto* video = popup->btnVideo;
    // These two listeners make the sound and nothing else; the claim and the video request are not
    // started from them.
    claim->onClick.AddListener([] { ClickSound(); });
    video->onClick.AddListener([] { ClickSound(); });
    return root;
}

// ---- the daily calendar ----

GameObject* BuildPopupDaily(engine::Scene& s, Transform* parent) {
    GameObject* root = Root(s, parent, "PopupDaily");
    root->SetActive(false);
    auto* popup = root->AddComponent<PopupDaily>();
    root->AddComponent<engine::Modal>();
    root->AddComponent<RewardSounds>();
    // Its top edge, and so its ribbon, lines up with the reward box's: the box opened over the
    // calendar hides the calendar's title whole.
    engine::Image* bg = UiBuilder::MakePanel(root, "bg", UiRect::Centered(660.f, 690.f, 0.f, TopAt(690.f)));
    popup->bgPopup = &bg->transform();
    kit::Ribbon(bg, {.title = N_("DAILY REWARD")});
    kit::Text(bg, {.name = "txtHint",
                   .rect = UiRect::Top(95.f, 560.f, 40.f),
                   .text = N_("Come back every day for a bigger reward!"),
                   .size = 26,
                   .look = kit::look::kBody});

    // The card art of 150 x 190 at 1.2 gives 180 x 228. A change of cell size needs the same
    // change in the text, coin and check positions below, which are given in the scaled pixels.
    constexpr float kCellW = 180.f, kCellH = 228.f;
    // The bound has to agree with the size of lstDayDaily, which is filled by this index; "Day1"
    // goes to entry 0 and "Day6" to entry 5.
    for (int i = 0; i < 6; ++i) {
        // Three columns and two rows: i = 4 gives column 1 and row 1, so dx = 0 and y = 505. With
        // a step of 200 across and 250 down, the 180 x 228 cells keep gaps of 20 and 22 px.
        const float dx = (static_cast<float>(i % 3) - 1.f) * 200.f;
        const float y = 255.f + static_cast<float>(i / 3) * 250.f;
        engine::RectTransform* cellRt = UiBuilder::MakeRect(bg, "Day" + std::to_string(i + 1),
                                                            UiRect::Top(y, kCellW, kCellH, dx));
        auto* cell = cellRt->gameObject().AddComponent<DayDaily>();
        cell->imgBG = UiBuilder::MakeImage(cellRt, "imgBG", UiRect::Fill(), "Sprites/ui/day_card");
        // The card is only a background, so it must not catch presses.
        cell->imgBG->raycastTarget = false;
        // Zones of the card art (150x190) at this cell's 1.2 scale.
        cell->objBorder = &Deco(cellRt, "objBorder", UiRect::Fill(), "Sprites/ui/day_card_today")->gameObject();
        // The frame and the check mark further down both start hidden; a fresh calendar marks no
        // day until its cells are filled in.
        cell->objBorder->SetActive(false);
        cell->txtDay = kit::Text(cellRt, {.name = "txtDay", .rect = UiRect::Top(32.f, 160.f, 36.f), .size = 28});
        cell->imgCoin = Deco(cellRt, "imgCoin", UiRect::Top(120.f, 96.f, 96.f), "Sprites/coin");
        cell->txtValueName = kit::Text(cellRt, {.name = "txtValueName",
                                                .rect = UiRect::Top(194.f, 150.f, 34.f),
                                                .size = 30,
                                                .colour = kit::colour::kTitle});
        cell->objRecived = &Deco(cellRt, "objRecived", UiRect::Top(118.f, 100.f, 100.f), "Sprites/ui/icon_check")
                                ->gameObject();
        cell->objRecived->SetActive(false);
        popup->lstDayDaily[static_cast<size_t>(i)] = cell;
    }

    // Over the corner, above the reward box's top edge: under the box it stays a dimmed part of
    // the calendar, never one of the box's own controls.
    engine::Button* close = kit::RoundButton(
        bg,
        {.name = "btnClose", .rect = UiRect::TopRight(18.f, -7.f, 96.f, 96.f), .icon = kit::UiSprite("icon_close")});
    popup->objClose = &close->gameObject();
    // The close goes through Extensions::Click with the button and the action to run. The captured
    // popup and button belong to the same object tree, so neither is kept alive by the lambda.
    close->onClick.AddListener([popup, close] { Extensions::Click(close, [popup] { popup->ButtonClose(); }); });
    return root;
}

// ---- the lucky-spin screen ----

GameObject* BuildUISpin(engine::Scene& s, Transform* parent) {
    GameObject* root = Root(s, parent, "UISpin");
    root->SetActive(false);
    // Covers the home screen: a starfield of its own under a soft violet tint.
    engine::Image* backdrop = UiBuilder::MakeOverlay(root, "Backdrop", {0.02f, 0.01f, 0.08f, 1.f});
    // Drawn over the opaque backdrop and stretched to fill the screen. Keeping the art's
    // proportions could leave bare bands at the edges on screens of another shape.
    Deco(backdrop, "Space", UiRect::Fill(), "Sprites/backgrounds/space2")->preserveAspect = false;
    Deco(backdrop, "Tint", UiRect::Fill(), "Sprites/ui/mask", {0.08f, 0.02f, 0.2f, 0.45f})->preserveAspect = false;
    auto* ui = root->AddComponent<UISpin>();
    root->AddComponent<engine::Modal>();
    root->AddComponent<RewardSounds>();

    kit::Ribbon(root, {.rect = UiRect::Top(110.f, 560.f, 116.f),
                       .title = N_("LUCKY SPIN"),
                       .size = 52,
                       .titleRect = UiRect::At(280.f, 50.f, 380.f, 64.f)});
    // Only the count label is kept from the balance widget, so that the screen can change the
    // number shown.
    ui->coinText = menus::CoinBalance(root, {.rect = UiRect::Top(222.f, 240.f, 76.f)}).count;

    // The wheel: segment i sits i x 45 degrees clockwise of the pointer, as the wheel art draws it.
    engine::RectTransform* stage = UiBuilder::MakeRect(root, "WheelStage", UiRect::Top(640.f, 600.f, 600.f));
    // The stage is built back to front: halo, wheel, mark, hub, pointer. Later siblings draw over
    // earlier ones, so a new piece must be added at the right place in this order.
    Deco(stage, "Halo", UiRect::Centered(760.f, 640.f), "Sprites/ui/title_glow", {1.f, 0.85f, 0.6f, 0.8f});
    engine::Image* wheel = Deco(stage, "Wheel", UiRect::Centered(560.f, 560.f), "Sprites/ui/wheel");
    for (int i = 0; i < 8; ++i) {
        engine::RectTransform* seg = UiBuilder::MakeRect(wheel, "Seg" + std::to_string(i), UiRect::Fill());
        // The segment fills the wheel and is turned as a whole, which carries its icon and name
        // round with it. Segment 2 is turned by -90 degrees, so its content, placed near the top,
        // ends up on the right-hand side.
        seg->transform().SetLocalEulerAngles({0.f, 0.f, -45.f * static_cast<float>(i)});
        ui->imgIcon[static_cast<size_t>(i)] = Deco(seg, "imgIcon", UiRect::Top(146.f, 96.f, 96.f), "Sprites/coin");
        // Shrinks the 96 px icon to about 69 px (96 x 0.72) so that it fits the narrow wedge.
        ui->imgIcon[static_cast<size_t>(i)]->transform().SetLocalScale(glm::vec3(0.72f));
        ui->txtName[static_cast<size_t>(i)] = kit::Text(
            seg,
            {.name = "txtName", .rect = UiRect::Top(90.f, 130.f, 34.f), .size = 24, .look = {.outlineWidth = 3.f}});
    }
    // A sibling of the wheel rather than its child, so turning the wheel does not carry it along;
    // SpinEngine gets its transform below. It has the wheel's size and centre, so the two pictures
    // match when both stand at the same angle.
    engine::Image* mark = Deco(stage, "Mark", UiRect::Centered(560.f, 560.f), "Sprites/ui/wheel_mark");
    mark->gameObject().SetActive(false);
    // Fades the alpha from its present value to 0.45 and back, 0.35 s each way. The tween works
    // through the captured image, so it must not outlive it.
    engine::Tweens::To([mark] { return mark->color.a; }, [mark](float a) { mark->color.a = a; }, 0.45f, 0.35f)
        .SetTarget(mark)  // goes with the wheel's screen
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);
    Deco(stage, "Hub", UiRect::Centered(120.f, 120.f), "Sprites/ui/wheel_center");
    engine::Image* pointer = Deco(stage, "Pointer", UiRect::Top(36.f, 80.f, 100.f), "Sprites/ui/wheel_pointer");
    ui->trnPointer = &pointer->transform();

    auto* engineComp = wheel->gameObject().AddComponent<SpinEngine>();
    engineComp->mark = &mark->transform();
    // The wheel reports each passed segment to the screen through this callback. UISpin sits on
    // the root above the wheel, so the captured pointer belongs to the same tree.
    engineComp->onSegmentPassed = [ui] { ui->OnSegmentPassed(); };
    auto* control = wheel->gameObject().AddComponent<SpinController>();
    // The links run both ways: the controller reaches the wheel through engine and the screen
    // through _UISpin. Both have to be set before a spin is asked for.
    control->_UISpin = ui;
    control->engine = engineComp;

    // Free or coin spin on the left (never both), the video spin on the right.
    auto* buttons = root->AddComponent<SpinRewardController>();
    buttons->_UISpin = ui;
    buttons->spin = control;
    ui->_SpinRWControl = buttons;
    // This button and the coin button share one rect, so whichever is shown takes the same place.
    // At -160 and 300 px wide it covers -310 to -10, and the video button at +160 covers 10 to
    // 310, which leaves a 20 px gap.
    buttons->freeSpinButton = kit::IconPill(root, {.name = "btnFreeSpin",
                                                   .rect = UiRect::Top(1040.f, 300.f, 116.f, -160.f),
                                                   .sprite = "Sprites/ui/btn_green",
                                                   .icon = "Sprites/ui/icon_spin",
                                                   .label = N_("FREE"),
                                                   .textSize = 50})
                                  .button;
    // The price on the label is read once, while the screen is being built; a later change of
    // spinPrice does not reach this text by itself.
    buttons->coinSpinButton = kit::IconPill(root, {.name = "btnCoinSpin",
                                                   .rect = UiRect::Top(1040.f, 300.f, 116.f, -160.f),
                                                   .sprite = "Sprites/ui/btn_orange",
                                                   .icon = "Sprites/ui/icon_coin",
                                                   .label = std::to_string(Economy::Get().spinPrice),
                                                   .textSize = 50})
                                  .button;
    buttons->videoSpinButton = kit::IconPill(root, {.name = "btnVideoSpin",
                                                    .rect = UiRect::Top(1040.f, 300.f, 116.f, 160.f),
                                                    .sprite = "Sprites/ui/btn_purple",
                                                    .icon = "Sprites/ui/icon_video",
                                                    .label = N_("SPIN"),
                                                    .textSize = 50})
                                   .button;
    // The comma plays the sound first and then asks for the spin in the same call, without the
    // Extensions::Click step that the back button uses.
    buttons->freeSpinButton->onClick.AddListener([buttons] { ClickSound(), buttons->freeSpin(); });
    buttons->coinSpinButton->onClick.AddListener([buttons] { ClickSound(), buttons->coinSpin(); });
    buttons->videoSpinButton->onClick.AddListener([buttons] { ClickSound(), buttons->videoSpin(); });

    // Caption and time share this 520 px row. The caption stops 200 px short of the right edge, at
    // 320, and is aligned right; the time starts at 336 and is aligned left, so the gap stays 16
    // px however long either text is.
    engine::RectTransform* next = UiBuilder::MakeRect(root, "NextFree", UiRect::Top(1150.f, 520.f, 56.f));
    kit::Text(next, {.name = "Caption",
                     .rect = UiRect::Fill(0.f, 0.f, 200.f, 0.f),
                     .text = N_("FREE SPIN IN"),
                     .size = 32,
                     .align = kit::Align::Right});
    engine::Text* time = kit::Text(next, {.name = "txtTime",
                                          .rect = UiRect::Fill(336.f, 0.f, 0.f, 0.f),
                                          .size = 36,
                                          .colour = kit::colour::kSky,
                                          .align = kit::Align::Left});
    // The whole row is kept as one object, so the caption and the time can be hidden together,
    // while the text pointer is for the time alone.
    ui->objNextFree = &next->gameObject();
    ui->txtNextFree = time;

    engine::Button* back = kit::RoundButton(
        root,
        {.name = "btnBack", .rect = UiRect::TopLeft(70.f, 110.f, 100.f, 100.f), .icon = kit::UiSprite("icon_back")});
    // Kept as an object so that the button can be hidden; WriteRewardState reports its active
    // state as "back".
    ui->btnBackObj = &back->gameObject();
    back->onClick.AddListener([ui, back] { Extensions::Click(back, [ui] { ui->BtnBackClick(); }); });
    return root;
}

}  // namespace

// Has to run before one of these screens is asked for by its path. The builders are handed over as
// functions, so no objects are made here.
void RegisterRewardTemplates() {
    using engine::Prefab;
    engine::Resources::RegisterPrefab(std::string("Popups/") + Config::PopupReward,
                                      Prefab{Config::PopupReward, &BuildPopupReward});
    engine::Resources::RegisterPrefab(std::string("Popups/") + Config::PopupDaily,
                                      Prefab{Config::PopupDaily, &BuildPopupDaily});
    engine::Resources::RegisterPrefab(std::string("Screens/") + Config::UI_Spin, Prefab{Config::UI_Spin, &BuildUISpin});
}

// Writes both keys on every call, with null where there is nothing to report, so a reader can tell
// "no screen" from a missing key.
void WriteRewardState(nlohmann::json& state) {
    nlohmann::json spin = nullptr;
    // The panel list is consulted only while a screen manager exists. A panel that is not listed,
    // or whose object is null, leaves "spin" null.
    if (ScreenManager::instance()) {
        auto it = ScreenManager::PanelList.find(Config::UI_Spin);
        GameObject* go = it != ScreenManager::PanelList.end() ? it->second.get() : nullptr;
        UISpin* ui = go ? go->GetComponent<UISpin>() : nullptr;
        // Walks the chain set up in BuildUISpin and stops at the first missing link, so a partly
        // wired screen is reported as null instead of being read.
        SpinController* control = ui && ui->_SpinRWControl ? ui->_SpinRWControl->spin : nullptr;
        if (ui && control && control->engine) {
            // A list made wholly of pairs that start with a string becomes a JSON object. The
            // wheel is reported even while its screen is hidden, with "shown" false; "spinning" is
            // the screen's own flag and "turning" comes from the wheel engine.
            spin = {{"shown", go->activeInHierarchy()},
                    {"spinning", ui->isSpining},
                    {"turning", !control->engine->isSpinAvailable()},
                    {"freeSpin", ui->isFreeSpin},
                    {"angle", control->engine->WheelAngle()},
                    {"segment", control->engine->SegmentUnderPointer()},
                    {"drawn", control->lastIndex()},
                    {"back", ui->btnBackObj && ui->btnBackObj->activeSelf()}};
        }
    }
    state["spin"] = spin;
    nlohmann::json reward = nullptr;
    // Unlike the spin screen, the box is reported only while it is really visible: an inactive
    // parent is enough to make "reward" null.
    if (PopupReward* p = PopupReward::instance(); p && p->gameObject().activeInHierarchy()) {
        // A text field that is not set is written as an empty string, and a missing video button
        // as false, so the object has the same four keys whenever it is present.
        reward = {{"name", p->txtName ? p->txtName->text : ""},
                  {"num", p->txtNum ? p->txtNum->text : ""},
                  {"claim", p->txtClaim ? p->txtClaim->text : ""},
                  {"video", p->btnVideo && p->btnVideo->gameObject().activeSelf()}};
    }
    state["reward"] = reward;
}

}  // namespace game
