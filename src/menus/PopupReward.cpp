/*
 * Fills and opens one shared prize box and passes its button presses on to the actions the caller
 * supplied. Show makes the box on first use, stores texts, icon and actions, then lets Init wire
 * the buttons and Layout place them. Neither press handler closes the box, so an action that is
 * finished has to call DissMiss itself.
 */
#include "menus/PopupReward.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "menus/RewardSounds.h"
#include "menus/TutHooks.h"
#include "shell/Config.h"
#include "shell/PopupManager.h"

namespace game {

void PopupReward::Show(bool isOk, const std::string& a_Name, const std::string& a_PathIcon, const std::string& a_Num,
                       std::function<void()> a_Claim, std::function<void()> a_OnWatchVideo,
                       const std::string& strChangeClaim) {
    if (!s_instance) {
        PopupManager* pm = PopupManager::instance();
        engine::GameObject* go = pm ? pm->CreatePopup(Config::PopupReward) : nullptr;
        PopupReward* popup = go ? go->GetComponent<PopupReward>() : nullptr;
        if (!popup) return;
        s_instance = popup;
    }
    PopupReward* p = s_instance.get();
    p->gameObject().SetActive(true);
    if (p->txtName) p->txtName->SetText(a_Name);
    if (p->imgIcon) {
        p->imgIcon->SetSprite(engine::UiBuilder::LoadSprite(a_PathIcon));
        p->imgIcon->SetNativeSize();
    }
    if (p->txtNum) p->txtNum->SetText(a_Num);
    // Stored before Init, which looks at videoCallBack for its first layout.
    p->claimCallBack = std::move(a_Claim);
    p->videoCallBack = std::move(a_OnWatchVideo);
    if (p->txtClaim) p->txtClaim->SetText(strChangeClaim);
    p->Init();
    tut::PointAt(p->btnClaim ? &p->btnClaim->gameObject() : nullptr);
    if (p->bg) {
        // Reopening during an earlier pop would leave two tweens pulling at the same scale. The
        // new one grows from 0.3 to 1, and OutBack carries it slightly past 1 before it settles.
        engine::Tweens::Kill(p->bg);
        p->bg->SetLocalScale(glm::vec3(kPopFrom));
        engine::Tweens::Scale(*p->bg, 1.f, kPopIn).SetEase(engine::Ease::OutBack).SetUpdate(true);
    }
    // Decides over Init: an acknowledgement never offers the video.
    p->Layout(!isOk);
    if (!isOk) p->PlayBurst();
}

void PopupReward::PlayBurst() {
    if (auto* s = RewardSounds::On(gameObject())) s->Play(RewardSounds::Kind::Fanfare);
    if (!imgBurst) return;
    engine::Image* burst = imgBurst;
    engine::Transform& t = burst->transform();
    engine::Tweens::Kill(&t);
    // The fade below is registered on the image, not the transform, so it needs its own Kill;
    // otherwise an old fade could finish and hide the new burst.
    engine::Tweens::Kill(burst);
    burst->gameObject().SetActive(true);
    t.SetLocalScale(glm::vec3(0.35f));
    t.SetLocalEulerAngles({0.f, 0.f, 0.f});
    burst->color.a = 1.f;
    engine::Tweens::Scale(t, 1.35f, 1.1f).SetEase(engine::Ease::OutQuad).SetUpdate(true);
    engine::Tweens::LocalRotate(t, {0.f, 0.f, -40.f}, 1.1f).SetUpdate(true);
    // The fade waits 0.4 s and lasts 0.7 s, so it ends at 1.1 s together with the growth and the
    // turn.
    engine::Tweens::To([burst] { return burst->color.a; }, [burst](float a) { burst->color.a = a; }, 0.f, 0.7f)
        .SetDelay(0.4f)
        .SetTarget(burst)
        .SetUpdate(true)
        .OnComplete([burst] { burst->gameObject().SetActive(false); });
}

void PopupReward::Init() {
    BasePopup::Init();
    if (btnClaim) {
        // Init runs at every Show; with the old listeners left in place, the second opening would
        // run the action twice per press.
        btnClaim->onClick.RemoveAllListeners();
        btnClaim->onClick.AddListener([this] { OnClaim(); });
    }
    if (btnVideo) {
        btnVideo->onClick.RemoveAllListeners();
        btnVideo->onClick.AddListener([this] { OnWatchVideo(); });
    }
    Layout(static_cast<bool>(videoCallBack));
}

void PopupReward::Layout(bool withVideo) {
    if (btnVideo) btnVideo->gameObject().SetActive(withVideo);
    // The claim button sits beside the video button, or alone in the middle.
    if (btnClaim) {
        auto* rt = btnClaim->gameObject().GetComponent<engine::RectTransform>();
        // Only x is replaced, so the button keeps the height its builder gave it.
        glm::vec2 p = rt->anchoredPosition();
        p.x = withVideo ? -kButtonSpread : 0.f;
        rt->SetAnchoredPosition(p);
    }
}

void PopupReward::OnClaim() {
    if (claimCallBack) {
        auto fn = claimCallBack;  // the action may dismiss this box and clear the callbacks
        fn();
    }
}

void PopupReward::OnWatchVideo() {
    if (videoCallBack) {
        // Copied as in OnClaim: clearing a std::function while it runs would destroy the captures
        // it is still using.
        auto fn = videoCallBack;
        fn();
    }
}

void PopupReward::DissMiss() {
    PopupReward* p = s_instance.get();
    if (!p) return;
    // The actions capture their caller, so they are dropped first and a press during closing does
    // nothing.
    p->claimCallBack = nullptr;
    p->videoCallBack = nullptr;
    p->Hide();
    s_instance.reset();
}

void PopupReward::OnDestroy() {
    if (s_instance.raw() == this) s_instance.reset();
}

}  // namespace game
