/*
 * Keeps time and display apart: Update subtracts the frame time and handles the end, while a
 * routine started in Start rewrites the label and the fill image at a fixed interval. Both read
 * currentTime, and setting stop freezes both without ending either. Reaching zero forces one last
 * write, so the display doesn't wait for the routine's next turn.
 */
#include "menus/CountdownController.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

std::string CountdownController::secondsToString(float time) {
    // Whole seconds left; nothing below zero or unknown.
    const long long total = std::isfinite(time) && time > 0.f ? static_cast<long long>(std::floor(time)) : 0;
    // 3725 seconds give 1, 2 and 5, written 01:02:05; 125 seconds give 02:05, and 0.9 is floored
    // to 00:00.
    const long long hours = total / 3600, minutes = (total / 60) % 60, seconds = total % 60;
    char buf[32];
    if (hours != 0)
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", hours, minutes, seconds);
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, seconds);
    return buf;
}

void CountdownController::SetFillTimeImage() {
    if (!fillTimeImage || duration <= 0.f) return;
    // The fill is the elapsed share, so it grows: with duration 10 and currentTime 4 it is 0.6.
    fillTimeImage->SetFillAmount((duration - currentTime) / duration);
}

void CountdownController::SetCoundDownFillTime(float value) {
    timeFill_ = value;
    if (fillTimeImage) fillTimeImage->SetFillAmount(value);
}

void CountdownController::ResetFillTimeImage() {
    SetCoundDownFillTime(1.f);
    engine::Tweens::To([this] { return timeFill_; }, [this](float v) { SetCoundDownFillTime(v); }, 0.f, 0.5f)
        .SetTarget(this);
}

void CountdownController::Write() {
    if (text) text->SetText(secondsToString(currentTime));
    SetFillTimeImage();
}

void CountdownController::Start() {
    if (!text) text = gameObject().GetComponent<engine::Text>();
    StartRoutine(RefreshText(0.f));
    // NaN marks a time that was never set. A value assigned before Start, even 0, is kept.
    if (std::isnan(currentTime)) currentTime = duration;
    Write();
}

engine::Routine CountdownController::RefreshText(float delay) {
    for (;;) {
        co_await engine::WaitForSecondsRealtime{delay};
        if (!stop) Write();
        // The delay passed in applies to the first wait alone.
        delay = kRefresh;
    }
}

void CountdownController::Update() {
    if (finished_) return;
    // Time that passes during the skipped frames is dropped, not subtracted later.
    if (jumpFrame > 0) {
        --jumpFrame;
        return;
    }
    if (stop) return;
    currentTime -= useTimeScale ? engine::Time::deltaTime : engine::Time::unscaledDeltaTime;
    if (currentTime <= 0.f) {
        // Set before the listeners run, so a further Update cannot raise the event a second time.
        finished_ = true;
        Write();
        onCountFinish.Invoke();
        engine::Destroy(this);
    }
}

}  // namespace game
