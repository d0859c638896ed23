/*
 * Keeps recent log messages in a deque shared by the overlays and draws them as rows of text in a
 * panel. While enabled, an overlay is subscribed to the engine log, and Append stores what arrives
 * under a mutex. Update trims the deque to screenMaxLog, and LateUpdate then lays out the rows
 * from a copy. Awake takes over the messages held while no overlay existed, and destroying the
 * last overlay starts that holding again.
 */
#include "shell/HDebug.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
constexpr float kPadding = 5.f;
}

void HDebug::Log(const std::string& message) {
#ifdef VEXAR_DEV
    // The message goes in as an argument, not as the format string, so braces in it are printed
    // unchanged.
    spdlog::info("{}", message);
#else
    (void)message;
#endif
}

void HDebug::LogWarning(const std::string& message) {
#ifdef VEXAR_DEV
    spdlog::warn("{}", message);
#else
    (void)message;
#endif
}

void HDebug::LogError(const std::string& message) {
#ifdef VEXAR_DEV
    spdlog::error("{}", message);
#else
    (void)message;
#endif
}

std::vector<LogData> HDebug::Messages() {
    std::lock_guard lock(mutex_);
    // The copy is complete before the lock is released, so Layout can walk it and create objects
    // without holding the mutex. A message logged while the mutex was held would lock it a second
    // time in Append, which std::mutex does not allow.
    return {data.begin(), data.end()};
}

void HDebug::ClearMessages() {
    std::lock_guard lock(mutex_);
    data.clear();
}

// Only Warning and the three error levels have fixed colours; a plain Log message takes the colour
// passed in, which is textColor when called from Layout.
glm::vec4 HDebug::ColorFor(engine::LogLevel type, const glm::vec4& logColor) {
    switch (type) {
        case engine::LogLevel::Error:
        case engine::LogLevel::Assert:
        case engine::LogLevel::Exception:
            return {1.f, 0.f, 0.f, 1.f};
        case engine::LogLevel::Warning:
            return {1.f, 0.92f, 0.016f, 1.f};
        case engine::LogLevel::Log:
            break;
    }
    return logColor;
}

// Adds at the back, so the deque runs from oldest to newest. The stack trace is stored empty, and
// the length is not limited here but in Update.
void HDebug::Append(engine::LogLevel level, const std::string& message) {
    std::lock_guard lock(mutex_);
    data.push_back({message, std::string(), level});
}

void HDebug::Awake() {
    canvas_ = gameObject().scene().CreateObject("HDebugCanvas", &transform());
    auto* canvas = canvas_->AddComponent<engine::Canvas>();
    canvas->SetSortingLayerName("Tut");
    canvas->sortingOrder = 1000;
    // The overlay's object is no UI element, so its canvas spans the screen by its own size.
    auto* canvasRect = canvas_->GetComponent<engine::RectTransform>();
    // A second RectTransform is added only if the canvas did not bring one.
    if (!canvasRect) canvasRect = canvas_->AddComponent<engine::RectTransform>();
    canvasRect->Set(
        {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f},
        {static_cast<float>(engine::Renderer::kCanvasWidth), static_cast<float>(engine::Renderer::kCanvasHeight)});

    engine::GameObject* panel = gameObject().scene().CreateObject("Panel", &canvas_->transform());
    panel_ = panel->AddComponent<engine::Image>();
    panel_->raycastTarget = false;  // diagnostics never take presses
    panel_->color = glm::vec4(glm::vec3(backgroundColor), backgroundAlpha);
    // Hidden until Layout finds a message to show.
    panel->SetActive(false);
    canvas_->SetActive(enabled());
    // What was logged while no overlay existed (e.g. warnings while the store loads).
    ++alive_;
    for (const engine::Log::Entry& e : engine::Log::TakeHeld()) Append(e.level, e.message);
}

// alive_ counts the overlays that have woken, so with two of them the first destruction leaves 1
// and changes nothing, and the second reaches 0 and starts holding.
void HDebug::OnDestroy() {
    // The next overlay (after a restart of the scene) shows what is logged until it exists.
    if (--alive_ == 0) engine::Log::Hold();
}

void HDebug::OnEnable() {
    if (canvas_) canvas_->SetActive(true);
    // The callback captures nothing and calls the static Append, so it keeps no pointer to this
    // overlay.
    subscription_ =
        engine::Log::Subscribe([](engine::LogLevel level, const std::string& message) { Append(level, message); });
}

void HDebug::OnDisable() {
    if (subscription_) engine::Log::Unsubscribe(subscription_);
    // Zero stands for no subscription, so a repeated disable does not unsubscribe twice.
    subscription_ = 0;
    if (canvas_ && canvas_->alive()) canvas_->SetActive(false);
}

// Drops the oldest messages first: with 10 kept and a limit of 7, three go. A negative limit
// counts as 0 and empties the deque.
void HDebug::Update() {
    std::lock_guard lock(mutex_);
    while (static_cast<int>(data.size()) > std::max(0, screenMaxLog)) data.pop_front();
}

bool HDebug::panelVisible() const { return panel_ && panel_->gameObject().activeInHierarchy(); }

void HDebug::LateUpdate() { Layout(); }

void HDebug::Layout() {
    if (!panel_) return;
    const std::vector<LogData> kept = Messages();
    engine::GameObject& panel = panel_->gameObject();
    if (kept.empty()) {
        panel.SetActive(false);
        return;
    }
    panel.SetActive(true);
    const float screenW = static_cast<float>(engine::Renderer::kCanvasWidth);
    const float screenH = static_cast<float>(engine::Renderer::kCanvasHeight);
    const float m = static_cast<float>(margin);
    // The margin comes off both sides: a canvas 1000 high with height 0.3 and margin 10 gives 300
    // - 20 = 280.
    const glm::vec2 size{width * screenW - 2.f * m, height * screenH - 2.f * m};
    auto& rt = panel_->rectTransform();
    rt.Set({0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {m, -m}, size);
    panel_->color = glm::vec4(glm::vec3(backgroundColor), backgroundAlpha);

    // A message and its stack trace, newest message first.
    const std::size_t needed = kept.size() * 2;
    // Labels are reused from frame to frame and only added when short, two per message, so 7
    // messages need 14. This also keeps labels_[used++] below in range.
    while (labels_.size() < needed) {
        engine::GameObject* go = gameObject().scene().CreateObject("Line", &panel.transform());
        auto* t = go->AddComponent<engine::Text>();
        t->hAlign = engine::Text::HAlign::Left;
        t->vAlign = engine::Text::VAlign::Top;
        labels_.push_back(t);
    }
    const float lineH = static_cast<float>(fontSize) + 4.f;
    float y = -kPadding;
    std::size_t used = 0;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        const glm::vec4 color = ColorFor(it->type, textColor);
        for (const std::string* line : {&it->condition, &it->stackTrace}) {
            engine::Text* t = labels_[used++];
            t->gameObject().SetActive(true);
            t->text = *line;
            t->fontSize = fontSize;
            t->color = color;
            // An empty line still uses up a label but takes no height. With font size 14 a row is
            // 18 high, so the messages start at -5, -23 and -41 with no gaps for their empty stack
            // traces.
            const float h = line->empty() ? 0.f : lineH;
            t->rectTransform().Set({0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {kPadding, y}, {size.x - 2.f * kPadding, lineH});
            y -= h;
        }
    }
    // Labels left over from a frame with more messages would otherwise keep showing their old
    // text.
    for (; used < labels_.size(); ++used) labels_[used]->gameObject().SetActive(false);
}

}  // namespace game
