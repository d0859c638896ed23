#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "platform/INotifications.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace platform {

// Delivers the platform services' answers and events once a frame, on the main thread, in real
// time (ads and the store keep working while the game is paused).
class PlatformHost : public engine::Behaviour {
public:
    void Update() override;
};

// Draws the house ad network: the banner strip along the bottom, and the full-screen overlay of an
// interstitial (countdown, then the close button) or a rewarded video (countdown to the reward;
// closing earlier pays nothing).
class HouseAdsView : public engine::Behaviour {
public:
    static constexpr const char* kInterstitialName = "AdInterstitial";
    static constexpr const char* kRewardedName = "AdRewardedVideo";

    // Builds the view under `parent` (the canvas), as "HouseAds".
    static HouseAdsView* Build(engine::Transform* parent, std::function<void()> clickSound);
    // The name of the ad overlay on screen, or empty.
    static std::string OverlayName();
    // The back key: while an ad shows it is taken, and closes the ad as the close button would
    // (an interstitial only once closable; a rewarded video before its end pays nothing).
    // False when no ad shows.
    static bool Back();

    engine::GameObject* banner = nullptr;
    engine::GameObject* overlay = nullptr;
    engine::Text* txtHeadline = nullptr;
    engine::Text* txtCountdown = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Button* btnCollect = nullptr;
    std::function<void()> clickSound;

    // Brings the banner and the overlay in line with the network (done every frame).
    void Sync();
    static HouseAdsView* instance() { return instance_; }

    void LateUpdate() override { Sync(); }
    void Awake() override { instance_ = this; }
    void OnDestroy() override {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline HouseAdsView* instance_ = nullptr;
};

// The simulated store's confirmation: the product, its price, Buy and Cancel.
class StoreView : public engine::Behaviour {
public:
    static constexpr const char* kName = "StoreConfirm";

    static StoreView* Build(engine::Transform* parent, std::function<void()> clickSound);
    static std::string OverlayName();
    // The back key cancels the confirmation; false when none is asked.
    static bool Back();

    engine::GameObject* dialog = nullptr;
    engine::Text* txtProduct = nullptr;
    engine::Text* txtPrice = nullptr;
    std::function<void()> clickSound;

    void LateUpdate() override;
};

// The local games service's leaderboard screen: the top scores with their dates, the newest
// report highlighted, and a close button.
class LeaderboardView : public engine::Behaviour {
public:
    static constexpr int kRows = 10;
    static constexpr const char* kName = "Leaderboard";

    static LeaderboardView* Build(engine::Transform* parent, std::function<void()> clickSound);
    static std::string OverlayName();
    // The back key closes the board; false when it is not open.
    static bool Back();
    // The online board's screen, where the program has one: its overlay name and back key are
    // answered here with the local board's.
    static inline std::function<std::string()> onlineOverlayName;
    static inline std::function<bool()> onlineBack;

    engine::GameObject* screen = nullptr;
    engine::Text* txtEmpty = nullptr;
    std::vector<engine::GameObject*> rows;
    std::vector<engine::Image*> rowImages;
    std::vector<engine::Text*> txtRank, txtScore, txtDate;
    std::vector<engine::GameObject*> newMarks;
    std::function<void()> clickSound;

    void LateUpdate() override;
    void Fill();
    void Close();

private:
    bool shown_ = false;
};

// Shows each notification that comes due as a toast at the top of the screen for a few seconds.
class NotificationToast : public engine::Behaviour {
public:
    static constexpr float kShowSeconds = 3.5f;

    static NotificationToast* Build(engine::Transform* parent);

    engine::GameObject* panel = nullptr;
    engine::Text* txtTitle = nullptr;
    engine::Text* txtBody = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    const std::deque<Notification>& queue() const { return queue_; }

private:
    std::deque<Notification> queue_;
    float shown_ = 0.f;
};

}  // namespace platform
