/*
 * Builds tweens in two steps: Make takes one from the current scene's manager, then the factory
 * fills in its kind, end value and duration. Configuring it after creation works because nothing
 * advances until the manager's TweenPhase, and a tween made during that phase waits for the next
 * one. With no scene, the factories still return a usable reference, so callers can chain settings
 * without a check.
 */
#include "engine/tween/Tweens.h"

#include <spdlog/spdlog.h>

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Tween& Tweens::Make() {
    if (TweenManager* m = TweenManager::Current()) return m->Create();
    spdlog::error("tween requested with no scene; it does nothing");
    // Done from the start, so whatever is set on it never runs.
    static Tween inert;
    // The same object serves every call made without a scene, so settings left by the previous
    // caller are wiped first.
    inert.Reset();
    inert.state_ = Tween::State::Done;
    return inert;
}

namespace {
// Puts v in one component and leaves the others 0: Axis(1, 5) gives (0, 5, 0).
glm::vec3 Axis(int axis, float v) {
    glm::vec3 e(0.f);
    e[axis] = v;
    return e;
}
}  // namespace

Tween& Tweens::Move(Transform& t, const glm::vec3& end, float duration) {
    Tween& tw = Make();
    tw.SetupTransform(Tween::Kind::Position, t, end, duration, -1);
    return tw;
}
Tween& Tweens::MoveX(Transform& t, float end, float duration) {
    Tween& tw = Make();
    // The trailing 0 selects x as the only animated component, so the zeros Axis leaves in y and z
    // are not end values. The other single-axis factories do the same with their own index, while
    // -1 means the whole vector.
    tw.SetupTransform(Tween::Kind::Position, t, Axis(0, end), duration, 0);
    return tw;
}
Tween& Tweens::MoveY(Transform& t, float end, float duration) {
    Tween& tw = Make();
    tw.SetupTransform(Tween::Kind::Position, t, Axis(1, end), duration, 1);
    return tw;
}
Tween& Tweens::MoveZ(Transform& t, float end, float duration) {
    Tween& tw = Make();
    tw.SetupTransform(Tween::Kind::Position, t, Axis(2, end), duration, 2);
    return tw;
}
Tween& Tweens::LocalMove(Transform& t, const glm::vec3& end, float duration) {
    Tween& tw = Make();
    tw.SetupTransform(Tween::Kind::LocalPosition, t, end, duration, -1);
    return tw;
}
Tween& Tweens::LocalMoveX(Transform& t, float end, float duration) {
    Tween& tw = Make();
    tw.SetupTransform(Tween::Kind::LocalPosition, t, Axis(0, end), duration, 0);
    return tw;
}
Tween& Tweens::LocalMoveY(Transform& t, float end, float duration) {
    Tween& tw = Make();
    tw.SetupTransform(Tween::Kind::LocalPosition, t, Axis(1, end), duration, 1);
    return tw;
}
Tween& Tweens::LocalMoveZ(Transform& t, float end, float duration) {
    Tween& tw = Make();
    tw.SetupTransform(Tween::Kind::LocalPosition, t, Axis(2, end), duration, 2);
    return tw;
}
Tween& Tweens::Scale(Transform& t, const glm::vec3& end, float duration) {
    Tween& tw = Make();
    tw.SetupTransform(Tween::Kind::Scale, t, end, duration, -1);
    return tw;
}
Tween& Tweens::Scale(Transform& t, float uniform, float duration) { return Scale(t, glm::vec3(uniform), duration); }
Tween& Tweens::ScaleX(Transform& t, float end, float duration) {
    Tween& tw = Make();
    tw.SetupTransform(Tween::Kind::Scale, t, Axis(0, end), duration, 0);
    return tw;
}
Tween& Tweens::ScaleY(Transform& t, float end, float duration) {
    Tween& tw = Make();
    tw.SetupTransform(Tween::Kind::Scale, t, Axis(1, end), duration, 1);
    return tw;
}
Tween& Tweens::Rotate(Transform& t, const glm::vec3& endEuler, float duration, RotateMode mode) {
    Tween& tw = Make();
    tw.SetupTransform(Tween::Kind::Rotation, t, endEuler, duration, -1);
    // SetupTransform takes no rotation mode, so it is stored separately, before the tween can
    // first run.
    tw.rotateMode_ = mode;
    return tw;
}
Tween& Tweens::LocalRotate(Transform& t, const glm::vec3& endEuler, float duration, RotateMode mode) {
    Tween& tw = Make();
    tw.SetupTransform(Tween::Kind::LocalRotation, t, endEuler, duration, -1);
    tw.rotateMode_ = mode;
    return tw;
}

Tween& Tweens::ToVector(std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                        const glm::vec4& end, float duration) {
    Tween& tw = Make();
    // No object is passed along here, so whatever the two functions capture by reference must
    // outlive the tween, unless SetTarget ties it to an object.
    tw.SetupValue(std::move(getter), std::move(setter), end, duration);
    return tw;
}

Tween& Tweens::Sequence() {
    Tween& tw = Make();
    tw.kind_ = Tween::Kind::Sequence;
    return tw;
}

Tween& Tweens::DelayedCall(float delay, std::function<void()> fn) {
    Tween& tw = Make();
    // The wait is stored as the length of a leg, not as the start delay, and the kind stays Empty
    // so nothing is animated. Loops therefore repeat the wait: a delay of 2 with SetLoops(3) calls
    // fn once, after 6 seconds. A negative delay is clamped to 0 by SetDuration.
    tw.timeline_.SetDuration(delay);
    tw.OnComplete(std::move(fn));
    return tw;
}

int Tweens::Kill(const Object* target, bool complete) {
    TweenManager* m = TweenManager::Current();
    // Without a scene there are no tweens to end, so the count is 0.
    return m ? m->Kill(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->KillAll(complete) : 0;
}

}  // namespace engine
