/*
 * Draws the bar of playback controls over a replay being watched and turns the watcher's keys, pad
 * buttons, clicks and touches into actions on it. InstallWatchControls hands WatcherEvent to the
 * application as its event filter and gives it a pace function that reports WatchSpeed. Input is
 * reduced to an Act, a focus move or a speed step, which changes the one shared Watch and then
 * calls Refresh to bring the widgets into line. BuildWatchBar fills that Watch with references to
 * a scene's widgets, and RemoveWatchControls unhooks both callbacks and resets it. The automation
 * command feeds made-up SDL events through the same WatcherEvent path.
 */
#include "replay/ReplayWatch.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/UiAutomation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiNavigator.h"
#include "kit/Widgets.h"
#include "replay/Replays.h"

namespace game::replay {

namespace {

// These values index kControls, Watch::controls and Watch::rings alike, so a change of order here
// must be made in kControls too. The three speeds must stay consecutive because their factor is
// computed as 1 << (i - kSpeed1). kActs is the count and must stay last.
enum Act { kHold, kSpeed1, kSpeed2, kSpeed4, kAgain, kLeave, kActs };

// With dx as a control's centre, the speed buttons at -56 and 56, each 104 wide, span -108 to -4
// and 4 to 108. That leaves a gap of 8 between them, so no point falls on two controls.
struct Control {
    const char* name;
    float dx;  // from the canvas centre
    float width;
};
// Along the bottom edge, left to right (the order the focus moves in).
constexpr std::array<Control, kActs> kControls = {{{"btnReplayHold", -296.f, 88.f},
                                                    {"btnReplay1x", -168.f, 104.f},
                                                    {"btnReplay2x", -56.f, 104.f},
                                                    {"btnReplay4x", 56.f, 104.f},
                                                    {"btnReplayAgain", 184.f, 88.f},
                                                    {"btnReplayLeave", 296.f, 88.f}}};
constexpr float kBarY = 58.f;  // the controls' centre above the bottom edge

// The state outlives any one bar: speed, held and focus stay as they are when BuildWatchBar fills
// in new widgets. The Refs may be empty, as before a bar is built, so every use checks get()
// first.
struct Watch {
    bool installed = false;
    int speed = 1;
    bool held = false;
    WatchActions actions;
    std::array<engine::Ref<engine::GameObject>, kActs> controls;
    std::array<engine::Ref<engine::GameObject>, kActs> rings;
    engine::Ref<engine::Text> status;
    engine::Ref<engine::Image> holdIcon;
    engine::SpritePtr pauseIcon, playIcon, speedOn, speedOff;
    // Index of the focused control. It is kept while the ring is hidden, so the ring comes back
    // where it was.
    int focus = kHold;
    bool ringShown = false;
    int pressed = -1;  // the control a press began on
};
// The single Watch, made on first use. Callers get a reference, so an assignment through it, as in
// RemoveWatchControls, is seen by all.
Watch& W() {
    static Watch w;
    return w;
}

// The line over the controls: a pattern and its values.
std::pair<const char*, engine::Catalogue::Args> Status() {
    const Watch& w = W();
    // The end of the recording is tested before the hold, so a replay that is both held and
    // finished reads as over.
    if (Playback::finished()) return {N_("REPLAY OVER"), {}};
    if (w.held) return {N_("REPLAY PAUSED"), {}};
    return {N_("REPLAY {speed}x"), {{"speed", std::to_string(w.speed)}}};
}

// Brings the bar up to date with the controls' state (cheap when nothing changed).
void Refresh() {
    Watch& w = W();
    if (engine::Text* t = w.status.get()) {
        auto [pattern, args] = Status();
        // The text is set again only when the pattern or its values differ, since Refresh runs
        // repeatedly while nothing changes.
        if (t->text != pattern || t->args != args) t->SetText(pattern, std::move(args));
    }
    // The icon shows what a press would lead to: play while held, pause while running. A finished
    // replay shows play as well.
    if (engine::Image* i = w.holdIcon.get()) i->SetSprite(w.held || Playback::finished() ? w.playIcon : w.pauseIcon);
    for (int i = kSpeed1; i <= kSpeed4; ++i) {
        engine::GameObject* go = w.controls[i].get();
        auto* img = go ? go->GetComponent<engine::Image>() : nullptr;
        // The factor follows from the position: kSpeed1 gives 1 << 0 = 1, kSpeed2 gives 1 << 1 = 2
        // and kSpeed4 gives 1 << 2 = 4.
        const int speed = 1 << (i - kSpeed1);
        if (img) img->SetSprite(speed == w.speed ? w.speedOn : w.speedOff);
    }
    // At most one ring is on, that of the focused control, and none while ringShown is false.
    // SetActive is called only on a change.
    for (int i = 0; i < kActs; ++i)
        if (engine::GameObject* r = w.rings[i].get(); r && r->activeSelf() != (w.ringShown && i == w.focus))
            r->SetActive(w.ringShown && i == w.focus);
}

// The single place where a control takes effect, whether it came from a key, the pad, a pointer or
// a button's onClick. An index outside the enum changes nothing.
void Act(int act) {
    Watch& w = W();
    engine::Application* app = engine::Application::current();
    switch (act) {
        case kHold: w.held = !w.held; break;
        case kSpeed1: w.speed = 1; break;
        case kSpeed2: w.speed = 2; break;
        case kSpeed4: w.speed = 4; break;
        case kAgain:
            // The hold is released so that the restarted replay does not begin paused; the chosen
            // speed is kept.
            w.held = false;
            // The restart is queued to run between frames instead of being called here, because
            // Act runs in the middle of event handling. An empty action is skipped.
            if (app && w.actions.restart) app->RunBetweenFrames(w.actions.restart);
            break;
        case kLeave:
            if (app && w.actions.leave) app->RunBetweenFrames(w.actions.leave);
            break;
        default: break;
    }
    Refresh();
}

void Faster(int dir) {
    int& s = W().speed;
    // Doubles or halves within 1 to 4: stepping up goes 1, 2, 4 and stays at 4, stepping down goes
    // 4, 2, 1 and stays at 1.
    s = dir > 0 ? (s >= 4 ? 4 : s * 2) : (s <= 1 ? 1 : s / 2);
    Refresh();
}

void MoveFocus(int dir) {
    Watch& w = W();
    // While the ring is hidden, the first move only reveals it. After that the focus wraps round:
    // adding kActs keeps the sum from going negative, so left from 0 gives (0 - 1 + 6) % 6 = 5,
    // the leave button.
    if (w.ringShown) w.focus = (w.focus + dir + kActs) % kActs;
    w.ringShown = true;
    Refresh();
}

void PressFocused() {
    Watch& w = W();
    // The focused control acts at once even if the ring was hidden until now; with a fresh Watch
    // that is the hold button.
    w.ringShown = true;
    Act(w.focus);
}

// The control under a canvas point, or -1.
int ControlAt(glm::vec2 p) {
    Watch& w = W();
    for (int i = 0; i < kActs; ++i) {
        engine::GameObject* go = w.controls[i].get();
        // A control that is gone or inactive is passed over, so it can't be hit.
        auto* rt = go && go->activeInHierarchy() ? go->GetComponent<engine::RectTransform>() : nullptr;
        if (!rt) continue;
        const engine::CanvasRect r = rt->rect();
        if (p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h) return i;
    }
    return -1;
}

void PointerDown(glm::vec2 p) {
    // Pointer use hides the focus ring but leaves the focus index alone.
    W().ringShown = false;
    W().pressed = ControlAt(p);
    Refresh();
}

void PointerUp(glm::vec2 p) {
    const int at = ControlAt(p);
    // A control acts only if the press began and ended on it, so sliding off before release
    // cancels it. The test for at >= 0 matters because a press and release on empty space are both
    // -1.
    if (at >= 0 && at == W().pressed) Act(at);
    W().pressed = -1;
}

void Key(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_P: Act(kHold); break;
        case SDL_SCANCODE_1: Act(kSpeed1); break;
        case SDL_SCANCODE_2: Act(kSpeed2); break;
        case SDL_SCANCODE_4: Act(kSpeed4); break;
        case SDL_SCANCODE_R: Act(kAgain); break;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: Act(kLeave); break;
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A: MoveFocus(-1); break;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
        case SDL_SCANCODE_TAB: MoveFocus(1); break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: PressFocused(); break;
        default: break;
    }
}

void PadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: PressFocused(); break;
        case SDL_CONTROLLER_BUTTON_START: Act(kHold); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: MoveFocus(-1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: MoveFocus(1); break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: Faster(-1); break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: Faster(1); break;
        case SDL_CONTROLLER_BUTTON_X: Act(kAgain); break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: Act(kLeave); break;
        default: break;
    }
}

// Keeps the bar current while the game runs.
class WatchBar final : public engine::Behaviour {
public:
    void LateUpdate() override { Refresh(); }
};

// Nothing the recording presses or focuses may land on the bar.
void KeepFromTheGame(engine::GameObject& go) {
    std::vector<engine::Graphic*> graphics;
    go.GetComponentsInChildren(graphics, true);
    for (engine::Graphic* g : graphics) g->raycastTarget = false;
    std::vector<engine::Selectable*> selectables;
    go.GetComponentsInChildren(selectables, true);
    for (engine::Selectable* s : selectables) s->navigable = false;
}

engine::SpritePtr RingSprite() {
    engine::SpritePtr loaded = engine::Resources::LoadSprite(engine::UiNavigator::kRingSprite);
    if (!loaded) return nullptr;
    // The border is set on a copy, so the sprite that Resources handed out keeps its own. For a
    // width of 50 the border is 20 on each side, which leaves 10 in the middle to stretch.
    auto sliced = std::make_shared<engine::Sprite>(*loaded);
    const float b = sliced->size.x * 0.4f;  // as the focus ring of the menus
    sliced->border = {b, b, b, b};
    return sliced;
}

}  // namespace

// Returns true for the key, pointer and pad events listed, even when they did nothing, and false
// for other types. The watcher's input is thereby told apart from events such as those of the
// window.
bool WatcherEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            // Auto-repeat is swallowed without acting, otherwise a held space bar would toggle the
            // pause over and over.
            if (!e.key.repeat) Key(e.key.keysym.scancode);
            return true;
        case SDL_CONTROLLERBUTTONDOWN: PadButton(e.cbutton.button); return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also report a touch as a mouse event marked SDL_TOUCH_MOUSEID. Those are
            // skipped because the finger events below already handle the touch, and a tap would
            // otherwise act twice.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                const glm::vec2 p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                e.type == SDL_MOUSEBUTTONDOWN ? PointerDown(p) : PointerUp(p);
            }
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window from 0 to 1, so they are
            // scaled to canvas units; x = 0.5 becomes half the canvas width. Mouse positions are
            // used as they come.
            const glm::vec2 p{e.tfinger.x * engine::Camera::kCanvasWidth, e.tfinger.y * engine::Camera::kCanvasHeight};
            e.type == SDL_FINGERDOWN ? PointerDown(p) : PointerUp(p);
            return true;
        }
        case SDL_KEYUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_MOUSEWHEEL: return true;
        default: return false;
    }
}

void InstallWatchControls(engine::Application& app, WatchActions actions) {
    Watch& w = W();
    w.installed = true;
    w.speed = 1;
    w.held = false;
    w.focus = kHold;
    w.ringShown = false;
    w.actions = std::move(actions);
    app.SetEventFilter(WatcherEvent);
    app.SetPace([] {
        Refresh();
        return WatchSpeed();
    });
}

void RemoveWatchControls(engine::Application& app) {
    app.SetEventFilter(nullptr);
    app.SetPace(nullptr);
    W() = Watch{};
}

bool Watching() { return W().installed; }
int WatchSpeed() { return W().held || Playback::finished() ? 0 : W().speed; }
bool WatchHeld() { return W().held; }

void BuildWatchBar(engine::Scene& scene) {
    Watch& w = W();
    engine::GameObject* parent = scene.Find("Canvas/Overlays");
    if (!parent) parent = scene.Find("Canvas");
    if (!parent) return;
    engine::Image* strip = engine::UiBuilder::MakeImage(parent, "ReplayBar", kit::UiRect::Bottom(74.f, 720.f, 148.f),
                                                        kit::UiSprite("mask"), {0.02f, 0.01f, 0.08f, 0.6f});
    strip->gameObject().AddComponent<WatchBar>();
    w.status = kit::Text(strip, {.name = "txtReplay",
                                 .rect = kit::UiRect::Top(16.f, 700.f, 30.f),
                                 .text = "",
                                 .size = 24,
                                 .look = kit::look::kPlay});
    w.pauseIcon = engine::UiBuilder::LoadSprite(kit::UiSprite("icon_pause"));
    w.playIcon = engine::UiBuilder::LoadSprite(kit::UiSprite("icon_play"));
    w.speedOn = engine::UiBuilder::LoadSprite(kit::UiSprite("btn_orange"));
    w.speedOff = engine::UiBuilder::LoadSprite(kit::UiSprite("btn_blue"));
    const engine::SpritePtr ring = RingSprite();
    const auto rect = [](const Control& c) { return kit::UiRect::Bottom(kBarY, c.width, 88.f, c.dx); };
    for (int i = 0; i < kActs; ++i) {
        const Control& c = kControls[static_cast<std::size_t>(i)];
        engine::Button* b = nullptr;
        const auto act = [i] { Act(i); };
        if (i >= kSpeed1 && i <= kSpeed4) {
            b = kit::Button(parent, {.name = c.name,
                                     .rect = rect(c),
                                     .label = fmt::format("{}x", 1 << (i - kSpeed1)),
                                     .sprite = kit::UiSprite("btn_blue"),
                                     .onClick = act});
            if (auto* label = b->gameObject().GetComponentInChildren<engine::Text>()) label->translate = false;  // a factor
        } else {
            const char* icon = i == kHold ? "icon_pause" : i == kAgain ? "icon_restart" : "icon_close";
            b = kit::RoundButton(parent, {.name = c.name, .rect = rect(c), .icon = kit::UiSprite(icon), .onClick = act});
            if (engine::Transform* icon = i == kHold ? b->transform().Find("Icon") : nullptr)
                w.holdIcon = icon->gameObject().GetComponent<engine::Image>();
        }
        w.controls[static_cast<std::size_t>(i)] = &b->gameObject();
        engine::Image* r = engine::UiBuilder::MakeImage(b, "Ring", kit::UiRect::Fill(-10.f, -10.f, -10.f, -10.f), ring);
        r->type = engine::Image::Type::Sliced;
        w.rings[static_cast<std::size_t>(i)] = &r->gameObject();
        r->gameObject().SetActive(false);
        KeepFromTheGame(b->gameObject());
    }
    KeepFromTheGame(strip->gameObject());
    Refresh();
}

void RegisterWatchAutomation(engine::Application& app) {
    app.automation().Register("watcher", [&app](const nlohmann::json& c) {
        using engine::Automation;
        if (!Watching()) throw Automation::Error("watcher: no replay is being watched");
        SDL_Event e{};
        if (c.contains("key")) {
            static const std::array<std::pair<const char*, SDL_Scancode>, 13> keys = {{{"space", SDL_SCANCODE_SPACE},
                                                                                      {"p", SDL_SCANCODE_P},
                                                                                      {"1", SDL_SCANCODE_1},
                                                                                      {"2", SDL_SCANCODE_2},
                                                                                      {"4", SDL_SCANCODE_4},
                                                                                      {"r", SDL_SCANCODE_R},
                                                                                      {"escape", SDL_SCANCODE_ESCAPE},
                                                                                      {"left", SDL_SCANCODE_LEFT},
                                                                                      {"right", SDL_SCANCODE_RIGHT},
                                                                                      {"tab", SDL_SCANCODE_TAB},
                                                                                      {"enter", SDL_SCANCODE_RETURN},
                                                                                      {"a", SDL_SCANCODE_A},
                                                                                      {"d", SDL_SCANCODE_D}}};
            const std::string name = Automation::StringField(c, "key");
            const auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return name == k.first; });
            if (it == keys.end()) throw Automation::Error("watcher: unknown key \"" + name + "\"");
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = it->second;
            WatcherEvent(e);
        } else if (c.contains("button")) {
            const std::string name = Automation::StringField(c, "button");
            const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
            if (b == SDL_CONTROLLER_BUTTON_INVALID) throw Automation::Error("watcher: unknown controller button \"" + name + "\"");
            e.type = SDL_CONTROLLERBUTTONDOWN;
            e.cbutton.button = static_cast<Uint8>(b);
            WatcherEvent(e);
        } else {
            const std::string name = Automation::StringField(c, "click");
            std::string error;
            const auto centre = engine::ui_automation::Centre(*app.scene(), name, true, &error);
            if (!centre) throw Automation::Error("watcher: " + error);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(centre->x);
            e.button.y = static_cast<Sint32>(centre->y);
            for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                e.type = type;
                WatcherEvent(e);
            }
        }
        app.StepFrame(1.f / 60.f, false);
        return nlohmann::json{{"speed", WatchSpeed()}, {"held", WatchHeld()}, {"focus", kControls[W().focus].name},
                              {"ring", W().ringShown}};
    });
}

}  // namespace game::replay
