#pragma once

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {

// The end of the campaign: a banner over the victory panel of the last level with its own
// fanfare, and a credits screen over the level map that the victory panel's "next" leads to.
class CampaignFinale {
public:
    static constexpr const char* kBannerName = "FinaleBanner";
    static constexpr const char* kCreditsName = "FinaleCredits";
    static constexpr const char* kSound = "Sounds/finale";

    // True when the level just won is the campaign's last (endless play never is).
    static bool IsFinale();
    // On the victory panel of the last level: shows the banner and plays the fanfare (the banner
    // is built on first use); on any other victory the banner stays hidden.
    static void OnVictory(engine::Component& victoryPanel);
    // Opens the credits screen in front of everything on the victory panel's canvas.
    static void ShowCredits(engine::Component& victoryPanel);
    static void HideCredits();

private:
    static engine::GameObject* credits_;
};

}  // namespace game
