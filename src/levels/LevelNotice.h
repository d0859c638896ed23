#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Catalogue.h"

namespace engine {
class Scene;
class Text;
}  // namespace engine

namespace game {

// A short message panel over every screen ("Level 7 could not be loaded: ..."), under
// "Canvas/LevelNotice". It hides itself after a few seconds of real time.
class LevelNotice : public engine::Behaviour {
public:
    static constexpr float kShowSeconds = 4.f;

    engine::Text* txtMessage = nullptr;

    // Shows `message` on the scene's canvas (made on first use); logs only without a canvas. A
    // message with values is a pattern and its values ("Level {level} could not be loaded: ...").
    static void Show(engine::Scene& scene, const std::string& message, engine::Catalogue::Args args = {});
    // The message shown, in English.
    std::string message() const;

private:
    engine::Routine HideLater();
    engine::RoutineHandle hide_;
};

}  // namespace game
