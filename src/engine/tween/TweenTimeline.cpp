/*
 * Turns frame time into events: each Advance call uses dt only up to the next boundary, the end of
 * the delay or of a leg, so one long frame can cross several legs. LegTime and EndOfLastLeg then
 * give the position as ease input.
 */
#include "engine/tween/TweenTimeline.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times are floats; sums of them land a hair short of a boundary.
constexpr double kEps = 1e-6;
}  // namespace

void TweenTimeline::Setup(float duration, float delay, int loops, LoopType type) {
    *this = TweenTimeline{};
    SetDuration(duration);
    SetDelay(delay);
    SetLoops(loops, type);
}

void TweenTimeline::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    type_ = type;
}

void TweenTimeline::Rewind() {
    elapsed_ = 0.0;
    completed_ = 0;
    finished_ = false;
    zeroLegDone_ = false;
}

TimeEvent TweenTimeline::Advance(double& dt) {
    if (finished_) {
        dt = 0.0;
        return TimeEvent::Finished;
    }
    if (!started_) {
        delayElapsed_ += dt;
        if (delayElapsed_ < static_cast<double>(delay_) - kEps) {
            dt = 0.0;
            return TimeEvent::Waiting;
        }
        dt = std::max(0.0, delayElapsed_ - static_cast<double>(delay_));
        started_ = true;
        return TimeEvent::Started;
    }
    const double d = static_cast<double>(duration_);
    elapsed_ += dt;
    dt = 0.0;
    if (elapsed_ < d - kEps) return TimeEvent::Running;
    // Without this, an endless zero-length tween would report LegEnded on every call. The first
    // call ends a leg, and later ones return Running until NewFrame clears the flag.
    if (d <= kEps && loops_ < 0) {
        if (zeroLegDone_) {
            elapsed_ = 0.0;
            return TimeEvent::Running;
        }
        zeroLegDone_ = true;
    }
    // With duration 1, elapsed_ at 0.9 and dt 0.3, the leg ends and 0.2 is left for the next one.
    dt = std::max(0.0, elapsed_ - d);
    elapsed_ = 0.0;
    ++completed_;
    if (loops_ >= 0 && completed_ >= loops_) {
        finished_ = true;
        dt = 0.0;
        return TimeEvent::Finished;
    }
    return TimeEvent::LegEnded;
}

float TweenTimeline::LegTime() const {
    if (finished_) return EndOfLastLeg();
    const float u = duration_ > 0.f ? static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0)) : 1.f;
    return Mirrored(type_, completed_) ? 1.f - u : u;
}

float TweenTimeline::EndOfLastLeg() const {
    // completed_ already counts the ended leg, hence the -1: after two yoyo legs the index is 1,
    // which is mirrored, so the result is 0.
    return Mirrored(type_, completed_ - 1) ? 0.f : 1.f;
}

double TweenTimeline::FullDuration() const {
    if (loops_ < 0) return -1.0;
    return static_cast<double>(delay_) + static_cast<double>(duration_) * loops_;
}

double TweenTimeline::Remaining() const {
    if (finished_) return 0.0;
    const double delayLeft = started_ ? 0.0 : std::max(0.0, static_cast<double>(delay_) - delayElapsed_);
    // With duration 2, one of 3 legs done and elapsed_ 0.5, the result is 2 * 2 - 0.5 = 3.5.
    const int legs = loops_ < 0 ? 1 : loops_ - completed_;
    return delayLeft + static_cast<double>(duration_) * legs - elapsed_;
}

}  // namespace engine
