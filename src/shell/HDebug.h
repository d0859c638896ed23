#pragma once

#include <deque>
#include <glm/vec4.hpp>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "shell/LogData.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

// On-screen mirror of the log: while enabled it collects every message and shows the most recent
// ones, newest first, in a translucent panel at the top of the screen, coloured by severity.
// Builds its own top-most canvas under its object.
class HDebug : public engine::Behaviour {
public:
    float height = 0.3f;  // of the screen height
    float width = 1.f;    // of the screen width
    int margin = 10;      // px
    int fontSize = 14;
    float backgroundAlpha = 0.5f;
    glm::vec4 backgroundColor{0.f, 0.f, 0.f, 1.f};
    glm::vec4 textColor{1.f, 1.f, 1.f, 1.f};
    int screenMaxLog = 7;

    // Development builds only; nothing otherwise.
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);

    // The kept messages, oldest first (shared by every overlay, kept while disabled).
    static std::vector<LogData> Messages();
    static void ClearMessages();
    static glm::vec4 ColorFor(engine::LogLevel type, const glm::vec4& logColor);

    // Whether the panel is drawn (there is something to show).
    bool panelVisible() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Layout();
    static void Append(engine::LogLevel level, const std::string& message);

    int subscription_ = 0;
    engine::GameObject* canvas_ = nullptr;
    engine::Image* panel_ = nullptr;
    std::vector<engine::Text*> labels_;

    static inline std::mutex mutex_;
    static inline std::deque<LogData> data;
    static inline int alive_ = 0;  // overlays awake
};

}  // namespace game
