/*
 * Animates a transform or a get/set pair over time, and runs sequences of such tweens. Step feeds
 * elapsed time to the timeline and acts on the events it returns: the start value is captured at
 * the first start, Show writes the current value, and callbacks run at leg ends and at the finish.
 * A sequence is itself a tween whose Show steps its children by their share of the time. Setters
 * and callbacks are outside code that may kill the tween, so state_ is tested again after they
 * run.
 */
#include "engine/tween/Tween.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
constexpr double kEps = 1e-6;

// Brings an angle into (-180, 180], the shortest equivalent turn; Wrap360 gives [0, 360) instead.
float Wrap180(float a) {
    a = std::fmod(a, 360.f);
    if (a > 180.f) a -= 360.f;
    if (a <= -180.f) a += 360.f;
    return a;
}
float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    return a < 0.f ? a + 360.f : a;
}
}  // namespace

void Tween::Reset() {
    // Each handle carries the generation it was made with, so handles from before the reset no
    // longer match this object. Zero is skipped on wrap.
    ++generation_;
    if (generation_ == 0) generation_ = 1;
    state_ = State::Free;
    kind_ = Kind::Empty;
    rotateMode_ = RotateMode::Fast;
    ease_ = Ease::OutQuad;
    axis_ = -1;
    useCurve_ = relative_ = realtime_ = paused_ = captured_ = killed_ = locked_ = false;
    overshoot_ = kDefaultOvershoot;
    timeline_ = TweenTimeline{};
    transform_.reset();
    target_.reset();
    targetObject_ = nullptr;
    start_ = end_ = change_ = firstStart_ = glm::vec4(0.f);
    baseRotation_ = firstBaseRotation_ = glm::quat(1.f, 0.f, 0.f, 0.f);
    get_ = nullptr;
    set_ = nullptr;
    onComplete_ = nullptr;
    onStepComplete_ = nullptr;
    parent_ = nullptr;
    entries_.clear();  // keeps its capacity for the next sequence; the curve keeps its keys' too
    seqTime_ = seqEnd_ = lastStart_ = 0.0;
}

TweenHandle Tween::handle() const {
    TweenHandle h;
    if (!manager_ || state_ != State::Active) return h;
    h.owner_ = manager_->token();
    h.index_ = index_;
    h.generation_ = generation_;
    return h;
}

// A token whose pointer is gone means the target was destroyed. No token means no target was set,
// and such a tween counts as alive.
bool Tween::TargetDead() const {
    if (target_.token() && !target_.token()->ptr) return true;
    return transform_.token() && !transform_.token()->ptr;
}

bool Tween::IsActive() const { return state_ == State::Active && !TargetDead(); }

// ---- settings -------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    useCurve_ = false;
    return *this;
}
Tween& Tween::SetEase(Ease ease, float overshoot) {
    overshoot_ = overshoot;
    return SetEase(ease);
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
    // An empty curve evaluates to 0 everywhere, which would hold the tween at its start value, so
    // the previous ease stays in force.
    if (curve.empty()) {
        spdlog::warn("tween: an empty ease curve is ignored");
        return *this;
    }
    curve_ = curve;
    useCurve_ = true;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (!timeline_.started()) timeline_.SetDelay(seconds);
    if (parent_) spdlog::warn("tween: delay set after the tween was added to a sequence");
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Sequences repeat by rewinding their children, which only gives a restart, so other loop
    // types are replaced.
    if (kind_ == Kind::Sequence && type != LoopType::Restart) type = LoopType::Restart;
    timeline_.SetLoops(loops, type);
    return *this;
}
Tween& Tween::SetUpdate(bool realtime) {
    realtime_ = realtime;
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    relative_ = relative;
    return *this;
}
Tween& Tween::SetTarget(Object* target) {
    if (state_ != State::Active) return *this;
    target_ = Ref<Object>(target);
    // Remembers the game object behind the target, whether that is the target itself or the owner
    // of a component. It stays null for other objects.
    targetObject_ = nullptr;
    if (auto* go = dynamic_cast<GameObject*>(target))
        targetObject_ = go;
    else if (auto* c = dynamic_cast<Component*>(target))
        targetObject_ = &c->gameObject();
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    onStepComplete_ = std::move(fn);
    return *this;
}
Tween& Tween::Pause() {
    paused_ = true;
    return *this;
}
Tween& Tween::Play() {
    paused_ = false;
    return *this;
}

// ---- set-up ---------------------------------------------------------------------------------

void Tween::SetupTransform(Kind kind, Transform& t, const glm::vec3& end, float duration, int axis) {
    if (state_ != State::Active) return;  // the inert stand-in used without a scene
    kind_ = kind;
    transform_ = Ref<Transform>(&t);
    SetTarget(&t);
    end_ = glm::vec4(end, 0.f);
    axis_ = axis;
    timeline_.SetDuration(duration);
}

void Tween::SetupValue(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
                       const glm::vec4& end, float duration) {
    if (state_ != State::Active) return;
    kind_ = Kind::Value;
    get_ = std::move(get);
    set_ = std::move(set);
    end_ = end;
    timeline_.SetDuration(duration);
}

// ---- interpolation --------------------------------------------------------------------------

float Tween::Eased(float t) const { return useCurve_ ? curve_.Evaluate(t) : EaseValue(ease_, t, overshoot_); }

// Called from Step once the timeline reports the start, so a tween begins from the value found
// then, not from the one at creation. It must run only once, because a relative end is turned into
// an absolute one in place.
void Tween::Capture() {
    captured_ = true;
    Transform* tr = transform_.get();
    switch (kind_) {
        case Kind::Empty:
        case Kind::Sequence: return;
        case Kind::Position: start_ = glm::vec4(tr->position(), 0.f); break;
        case Kind::LocalPosition: start_ = glm::vec4(tr->localPosition(), 0.f); break;
        case Kind::Scale: start_ = glm::vec4(tr->localScale(), 0.f); break;
        case Kind::Rotation:
        case Kind::LocalRotation:
            baseRotation_ = tr->localRotation();
            start_ = glm::vec4(kind_ == Kind::Rotation ? tr->eulerAngles() : tr->localEulerAngles(), 0.f);
            break;
        case Kind::Value: start_ = get_ ? get_() : glm::vec4(0.f); break;
    }
    const bool rotation = kind_ == Kind::Rotation || kind_ == Kind::LocalRotation;
    if (rotation && rotateMode_ == RotateMode::LocalAxisAdd) {
        // Here the end is an amount to turn, not a pose. It is not wrapped, so 720 makes two full
        // turns.
        change_ = end_;
    } else {
        if (relative_) end_ = start_ + end_;
        change_ = end_ - start_;
        // Takes the short way round: from 350 to 10 the difference of -340 becomes +20.
        if (rotation && rotateMode_ == RotateMode::Fast)
            for (int i = 0; i < 3; ++i) change_[i] = Wrap180(change_[i]);
    }
    if (axis_ >= 0)
        for (int i = 0; i < 4; ++i)
            if (i != axis_) change_[i] = 0.f;
    // start_ moves on with incremental loops, so the first values are kept for Rewind.
    firstStart_ = start_;
    firstBaseRotation_ = baseRotation_;
}

void Tween::Apply(float legTime) {
    const float e = Eased(legTime);
    const glm::vec4 v4 = start_ + change_ * e;
    if (kind_ == Kind::Value) {
        if (set_) set_(v4);
        return;
    }
    Transform* tr = transform_.get();
    if (!tr) return;
    glm::vec3 v(v4);
    switch (kind_) {
        case Kind::Position:
            // The other two components are read afresh on each write, so other code or another
            // tween can move them meanwhile. The local position and scale cases do the same.
            if (axis_ >= 0) {
                glm::vec3 cur = tr->position();
                cur[axis_] = v[axis_];
                v = cur;
            }
            tr->SetPosition(v);
            break;
        case Kind::LocalPosition:
            if (axis_ >= 0) {
                glm::vec3 cur = tr->localPosition();
                cur[axis_] = v[axis_];
                v = cur;
            }
            tr->SetLocalPosition(v);
            break;
        case Kind::Scale:
            if (axis_ >= 0) {
                glm::vec3 cur = tr->localScale();
                cur[axis_] = v[axis_];
                v = cur;
            }
            tr->SetLocalScale(v);
            break;
        case Kind::Rotation:
        case Kind::LocalRotation:
            if (rotateMode_ == RotateMode::LocalAxisAdd) {
                // Returning to the base first makes the result depend on e alone; otherwise each
                // frame's turn would pile onto the last.
                tr->SetLocalRotation(baseRotation_);
                tr->Rotate(glm::vec3(change_) * e, false);
            } else if (kind_ == Kind::Rotation) {
                tr->SetEulerAngles(v);
            } else {
                tr->SetLocalEulerAngles(v);
            }
            break;
        default: break;
    }
}

// Moves the start on by one whole change for the next leg: 0 to 10 is followed by 10 to 20. It
// relies on Show having just written the end of the leg, since an axis-add rotation takes the
// transform's current pose as its new base. Normalising keeps rounding errors from growing in that
// quaternion.
void Tween::NextIncrement() {
    const bool rotation = kind_ == Kind::Rotation || kind_ == Kind::LocalRotation;
    if (rotation && rotateMode_ == RotateMode::LocalAxisAdd) {
        if (Transform* tr = transform_.get()) baseRotation_ = glm::normalize(tr->localRotation());
        return;
    }
    start_ += change_;
    // Endless spins keep their start angle small so precision does not drift.
    if (rotation)
        for (int i = 0; i < 3; ++i) start_[i] = Wrap360(start_[i]);
}

// ---- time -----------------------------------------------------------------------------------

void Tween::Show(bool legEnd) {
    if (kind_ == Kind::Sequence)
        DriveChildren(legEnd ? static_cast<double>(timeline_.duration()) : timeline_.elapsed());
    else
        Apply(legEnd ? timeline_.EndOfLastLeg() : timeline_.LegTime());
}

void Tween::Step(double dt) {
    // From the first step on, nothing can be added to this sequence, and this tween can no longer
    // join one.
    locked_ = true;
    timeline_.NewFrame();
    // One call can pass through the start and several leg ends. It leaves the loop when the
    // timeline is waiting, mid-leg or finished, or when outside code ended the tween.
    while (state_ == State::Active) {
        switch (timeline_.Advance(dt)) {
            case TimeEvent::Waiting: return;
            case TimeEvent::Started:
                if (!captured_) Capture();
                break;
            case TimeEvent::Running: Show(false); return;
            case TimeEvent::LegEnded: {
                Show(true);
                if (state_ != State::Active) return;
                if (onStepComplete_) {
                    // Held aside while it runs, so it may replace itself.
                    auto fn = std::move(onStepComplete_);
                    fn();
                    // The old callback goes back only if it did not install a new one while
                    // running.
                    if (!onStepComplete_) onStepComplete_ = std::move(fn);
                }
                if (state_ != State::Active) return;
                if (kind_ == Kind::Sequence)
                    Rewind();
                else if (timeline_.loopType() == LoopType::Incremental)
                    NextIncrement();
                break;
            }
            case TimeEvent::Finished: {
                Show(true);
                if (state_ != State::Active) return;
                if (onStepComplete_) {
                    auto fn = std::move(onStepComplete_);
                    fn();
                }
                if (state_ != State::Active) return;
                // Marked done before the callback runs, so a Kill from inside it does nothing and
                // handle() returns an empty handle.
                state_ = State::Done;
                if (onComplete_) {
                    auto fn = std::move(onComplete_);
                    fn();
                }
                return;
            }
        }
    }
}

void Tween::Complete() {
    if (state_ != State::Active) return;
    // With the target gone there is nothing to write to, so the tween ends without running its
    // callbacks.
    if (TargetDead()) {
        state_ = State::Done;
        return;
    }
    const bool endless = timeline_.loops() < 0;
    double rest = timeline_.Remaining();
    // A few microseconds over, so float sums cannot land just short of the end.
    Step(std::max(0.0, rest) + 10 * kEps);
    // A tween with endless loops is still active after the step and has to be ended explicitly.
    if (endless && state_ == State::Active) Kill();
}

// killed_ sets this apart from a normal finish: Rewind revives children that are done but leaves
// killed ones alone. After a successful Complete the state is already done and killed_ stays
// false.
void Tween::Kill(bool complete) {
    if (state_ != State::Active) return;
    if (complete) {
        Complete();
        if (state_ != State::Active) return;
    }
    state_ = State::Done;
    killed_ = true;
}

// ---- sequences ------------------------------------------------------------------------------

void Tween::Rewind() {
    // A restarted sequence replays its children from their first start values.
    seqTime_ = 0.0;
    for (Entry& e : entries_) {
        e.fired = false;
        Tween* c = e.tween;
        if (!c || c->killed_ || c->TargetDead()) continue;
        c->timeline_.Rewind();
        // Incremental loops have shifted the start values, so they are restored before the child
        // plays again.
        c->start_ = c->firstStart_;
        c->baseRotation_ = c->firstBaseRotation_;
        // A finished child is done, and DriveChildren steps only active ones.
        c->state_ = State::Active;
    }
}

void Tween::DriveChildren(double to) {
    const double from = seqTime_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // Entries are kept in the order they were added, not by time, so a later one is skipped
        // and the search goes on. The tolerance covers an entry at the very end when rounding the
        // length to float lands slightly below it.
        if (e.at > to + kEps) continue;
        if (Tween* c = e.tween) {
            if (c->state_ != State::Active) continue;
            if (c->TargetDead()) {
                c->state_ = State::Done;
                continue;
            }
            // A child gets only the time since its own start. Going from 0.5 to 1.2, one placed at
            // 1.0 receives 0.2, and one placed at 0.25 receives 0.7.
            c->Step(std::max(0.0, to - std::max(from, e.at)));
        } else if (!e.fired) {
            // Fires once per pass of the sequence; Rewind clears the flag for the next loop.
            e.fired = true;
            if (e.callback) e.callback();
        }
        if (state_ != State::Active) return;
    }
    seqTime_ = to;
}

bool Tween::CanAdd(const Tween& child) const {
    const char* why = nullptr;
    if (kind_ != Kind::Sequence)
        why = "not a sequence";
    else if (locked_)
        why = "the sequence is already running";
    else if (&child == this || child.kind_ == Kind::Sequence)
        why = "sequences do not nest";
    else if (child.manager_ != manager_ || child.state_ != State::Active)
        why = "the tween is not active in this scene";
    else if (child.parent_ || child.locked_)
        why = "the tween is already running or in a sequence";
    if (why) spdlog::error("tween sequence: cannot add a tween ({})", why);
    return why == nullptr;
}

Tween& Tween::AddChild(Tween& child, double at) {
    if (!CanAdd(child)) return *this;
    // An endless child would give the sequence no usable length, so it is cut to one loop before
    // its duration is read.
    if (child.timeline_.loops() < 0) {
        spdlog::warn("tween sequence: an endless tween plays once inside a sequence");
        child.timeline_.SetLoops(1, child.timeline_.loopType());
    }
    child.parent_ = this;
    child.locked_ = true;
    at = std::max(0.0, at);
    entries_.push_back(Entry{&child, {}, at, false});
    lastStart_ = at;
    // The child's length is read once, here, so changing it later does not move the end. Appending
    // 2 s and joining 3 s puts both at 0 and the end at 3, where the next append starts.
    seqEnd_ = std::max(seqEnd_, at + child.timeline_.FullDuration());
    timeline_.SetDuration(static_cast<float>(seqEnd_));
    return *this;
}

Tween& Tween::Append(Tween& tween) { return AddChild(tween, seqEnd_); }
Tween& Tween::Join(Tween& tween) { return AddChild(tween, lastStart_); }
Tween& Tween::Insert(float at, Tween& tween) { return AddChild(tween, static_cast<double>(at)); }

Tween& Tween::AppendInterval(float seconds) {
    if (kind_ != Kind::Sequence || locked_) {
        spdlog::error("tween sequence: cannot add an interval here");
        return *this;
    }
    // Only the end moves. lastStart_ stays, so a Join after an interval still lines up with the
    // last added tween.
    seqEnd_ += std::max(0.0, static_cast<double>(seconds));
    timeline_.SetDuration(static_cast<float>(seqEnd_));
    return *this;
}

Tween& Tween::AppendCallback(std::function<void()> fn) { return InsertCallback(static_cast<float>(seqEnd_), std::move(fn)); }

Tween& Tween::InsertCallback(float at, std::function<void()> fn) {
    if (kind_ != Kind::Sequence || locked_) {
        spdlog::error("tween sequence: cannot add a callback here");
        return *this;
    }
    const double t = std::max(0.0, static_cast<double>(at));
    entries_.push_back(Entry{nullptr, std::move(fn), t, false});
    // A callback past the current end lengthens the sequence, so that playback reaches it. Like an
    // interval, it leaves the start used by Join alone.
    seqEnd_ = std::max(seqEnd_, t);
    timeline_.SetDuration(static_cast<float>(seqEnd_));
    return *this;
}

}  // namespace engine
