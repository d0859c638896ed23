// The reward box shared by the daily calendar and the lucky spin: the prize with its icon and
// amount, a claim button and, unless it only acknowledges, a button that doubles it by a video.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "shell/BasePopup.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class PopupReward : public BasePopup {
public:
    static PopupReward* instance() { return s_instance.get(); }

    engine::Button* btnClaim = nullptr;
    engine::Button* btnVideo = nullptr;
    std::function<void()> claimCallBack;
    std::function<void()> videoCallBack;
    engine::Text* txtName = nullptr;
    engine::Text* txtNum = nullptr;
    engine::Text* txtClaim = nullptr;
    engine::Image* imgIcon = nullptr;
    engine::Transform* bg = nullptr;
    engine::Image* imgBurst = nullptr;  // confetti thrown out around a won prize

    static constexpr float kPopIn = 0.25f;
    static constexpr float kPopFrom = 0.3f;
    static constexpr float kButtonSpread = 135.f;  // px either side of the centre

    // Opens the box (made from "Popups/PopupReward" the first time). isOk: only the claim button,
    // which then acknowledges; the video button shows exactly when isOk is false.
    static void Show(bool isOk, const std::string& a_Name, const std::string& a_PathIcon, const std::string& a_Num,
                     std::function<void()> a_Claim, std::function<void()> a_OnWatchVideo,
                     const std::string& strChangeClaim);
    void OnClaim();
    void OnWatchVideo();
    // Clears both actions, hides the box and forgets it.
    static void DissMiss();

    void Init() override;
    void OnDestroy() override;

private:
    void Layout(bool withVideo);
    void PlayBurst();
    static inline engine::Ref<PopupReward> s_instance;
};

}  // namespace game
