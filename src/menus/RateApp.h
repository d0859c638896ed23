#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

// The rate-the-game prompt. Asked again at every program start: the counter "rate_ask" is reset
// when the prompt is created, and reaches 2 after one acceptance or two refusals in a run, from
// when on the pending action runs at once. Also opens the game's store page.
class RateApp : public engine::Behaviour {
public:
    static constexpr const char* kRateAsk = "rate_ask";
    static constexpr int kAsked = 2;

    static RateApp* Instance() { return s_instance.get(); }

    engine::GameObject* panel = nullptr;  // the prompt, hidden until asked
    std::function<void()> callback;       // runs once the prompt is answered or skipped

    // Asks (or skips asking) and then runs `action`; replaces any action still pending.
    void Show(std::function<void()> action);
    bool AskRatePopup() const;
    void OnClickYes();
    void OnClickNo();
    // The device's back key goes back one step: a second press closes the prompt without running
    // the pending action; otherwise the topmost overlay, popup or panel takes it
    // (BackClosesTopmost); otherwise `takeBack` (the level: pause, or its panel) may take it;
    // otherwise the screen is left as its back button leaves it (BackLeavesScreen); only on the
    // home screen does it ask, then `quit`. During the walk-through it closes nothing and asks.
    void OnBackKey(std::function<void()> quit);
    // Closes the topmost ad, store dialog, leaderboard, popup, overlay screen or panel as its own
    // close button would; true when one was open (even if it cannot close yet).
    static bool BackClosesTopmost();
    // Leaves the level map or the hangar as its back button would; true on any screen but home.
    static bool BackLeavesScreen();
    // Takes the back key instead of the prompt when it returns true (set by the gameplay HUD).
    static inline std::function<bool()> takeBack;
    bool shown() const;

    // The store page of this game: "market://details?id=" + the application identifier.
    static std::string StoreUrl();
    // Logs the store URL and hands it to the URL opener (the platform's, in a window build).
    static void OpenStore();
    // Application identifier reported to the store.
    static inline std::string applicationId = "com.vexar.raid";
    // Replaces the platform's URL opener (tests); empty restores it.
    static inline std::function<void(const std::string&)> urlOpener;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Answered();
    void Open();
    void Close();
    float timeScaleBefore_ = 1.f;  // the game stands still while the prompt shows

    static inline engine::Ref<RateApp> s_instance;
};

}  // namespace game
