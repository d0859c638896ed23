#include "replay/ReplayWatch.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "kit/Widgets.h"
#include "replay/Replays.h"

namespace game::replay {

namespace {
struct Watch {
    int speed = 1;
    bool held = false;
    bool restart = false;
    engine::Text* caption = nullptr;
    std::string shown;
};
Watch& W() {
    static Watch w;
    return w;
}

std::string CaptionText() {
    const Watch& w = W();
    if (Playback::finished()) return "REPLAY OVER   R again   Esc leave";
    return fmt::format("REPLAY {}   Space {}   1 2 4 speed   R again   Esc leave", w.held ? "HELD" : fmt::format("{}x", w.speed),
                       w.held ? "play" : "hold");
}

void Faster(int dir) {
    int& s = W().speed;
    s = dir > 0 ? (s >= 4 ? 4 : s * 2) : (s <= 1 ? 1 : s / 2);
}
}  // namespace

void InstallWatchControls(engine::Application& app) {
    W() = Watch{};
    app.SetEventFilter([&app](const SDL_Event& e) {
        Watch& w = W();
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            switch (e.key.keysym.scancode) {
                case SDL_SCANCODE_SPACE:
                case SDL_SCANCODE_P: w.held = !w.held; break;
                case SDL_SCANCODE_1: w.speed = 1; break;
                case SDL_SCANCODE_2: w.speed = 2; break;
                case SDL_SCANCODE_4: w.speed = 4; break;
                case SDL_SCANCODE_R: w.restart = true; break;
                case SDL_SCANCODE_ESCAPE:
                case SDL_SCANCODE_AC_BACK: app.RequestQuit(); break;
                default: break;
            }
        } else if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                case SDL_CONTROLLER_BUTTON_START: w.held = !w.held; break;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: Faster(-1); break;
                case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: Faster(1); break;
                case SDL_CONTROLLER_BUTTON_X: w.restart = true; break;
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK: app.RequestQuit(); break;
                default: break;
            }
        }
        // The replay brings the game its input; what the watcher presses is for these controls only.
        return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONDOWN ||
               e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERDOWN ||
               e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION || e.type == SDL_CONTROLLERBUTTONDOWN ||
               e.type == SDL_CONTROLLERBUTTONUP || e.type == SDL_CONTROLLERAXISMOTION;
    });
    app.SetPace([&app] {
        Watch& w = W();
        if (w.restart) {
            w.restart = false;
            w.held = false;
            app.Restart();  // the start hook plays the replay again from the beginning
        }
        const std::string text = CaptionText();
        if (w.caption && text != w.shown) {
            w.caption->SetText(text);
            w.shown = text;
        }
        return w.held || Playback::finished() ? 0 : w.speed;
    });
}

void BuildWatchCaption(engine::Scene& scene) {
    W().caption = nullptr;
    W().shown.clear();
    engine::GameObject* parent = scene.Find("Canvas/Overlays");
    if (!parent) parent = scene.Find("Canvas");
    if (!parent) return;
    W().caption = kit::Text(parent, {.name = "txtReplay",
                                     .rect = kit::UiRect::Bottom(14.f, 700.f, 44.f),
                                     .text = CaptionText(),
                                     .size = 26,
                                     .colour = kit::colour::kWhite,
                                     .look = kit::look::kPlay});
}

}  // namespace game::replay
