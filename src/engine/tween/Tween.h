#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTimeline.h"

namespace engine {

class GameObject;
class Transform;
class TweenManager;

// Fast: the shortest way to the end angles. FastBeyond360: end - start as given (a full turn
// or more). LocalAxisAdd: the end angles are added about the local axes.
enum class RotateMode { Fast, FastBeyond360, LocalAxisAdd };

// One pooled tween, or a sequence of them. Made by Tweens::* (or TweenManager::Create) and
// configured fluently right away; keep a TweenHandle, not a Tween&, across frames, since the
// object is reused once the tween ends. Start values are read when the delay ends.
class Tween {
public:
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshoot);  // overshoot for OutBack
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetDelay(float seconds);
    // loops: number of legs, -1 endless. Sequences loop only as Restart.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: real time, unaffected by the time scale.
    Tween& SetUpdate(bool realtime);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Key for Tweens::Kill(target); the tween dies when the target is destroyed.
    Tween& SetTarget(Object* target);
    // After the last leg; never for an endless tween or a killed one.
    Tween& OnComplete(std::function<void()> fn);
    // After each leg (loop).
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& Pause();
    Tween& Play();

    // Sequences (Tweens::Sequence()): a flat timeline. Only before the sequence first runs; the
    // added tween must be fresh (not started, not a sequence, not in another sequence).
    Tween& Append(Tween& tween);
    Tween& Join(Tween& tween);  // at the start of the previously added tween
    Tween& Insert(float at, Tween& tween);
    Tween& AppendInterval(float seconds);
    Tween& AppendCallback(std::function<void()> fn);
    Tween& InsertCallback(float at, std::function<void()> fn);

    // complete: jump to the end first (callbacks run; an endless tween ends its current leg).
    void Kill(bool complete = false);
    void Complete();

    bool IsActive() const;
    bool IsPlaying() const { return IsActive() && !paused_; }
    bool isSequence() const { return kind_ == Kind::Sequence; }
    bool realtime() const { return realtime_; }
    float duration() const { return timeline_.duration(); }
    float delay() const { return timeline_.delay(); }
    int loops() const { return timeline_.loops(); }
    int completedLoops() const { return timeline_.completedLoops(); }
    float elapsed() const { return static_cast<float>(timeline_.elapsed()); }
    Object* target() const { return target_.get(); }

    TweenHandle handle() const;
    operator TweenHandle() const { return handle(); }

private:
    friend class TweenManager;
    friend class Tweens;
    enum class Kind : std::uint8_t { Empty, Position, LocalPosition, Scale, Rotation, LocalRotation, Value, Sequence };
    enum class State : std::uint8_t { Free, Active, Done };
    struct Entry {
        Tween* tween = nullptr;
        std::function<void()> callback;
        double at = 0.0;
        bool fired = false;
    };

    Tween() = default;
    void Reset();
    bool TargetDead() const;
    void SetupTransform(Kind kind, Transform& t, const glm::vec3& end, float duration, int axis);
    void SetupValue(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
                    const glm::vec4& end, float duration);
    // Advances by dt seconds regardless of pause, running callbacks as legs end.
    void Step(double dt);
    void Capture();
    void Show(bool legEnd);
    void Apply(float legTime);
    void NextIncrement();
    void Rewind();
    void DriveChildren(double to);
    Tween& AddChild(Tween& child, double at);
    bool CanAdd(const Tween& child) const;
    float Eased(float t) const;

    TweenManager* manager_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 1;
    State state_ = State::Free;
    Kind kind_ = Kind::Empty;
    RotateMode rotateMode_ = RotateMode::Fast;
    Ease ease_ = Ease::OutQuad;
    int axis_ = -1;  // one component only, or -1 for the whole vector
    bool useCurve_ = false;
    bool relative_ = false;
    bool realtime_ = false;
    bool paused_ = false;
    bool captured_ = false;
    bool killed_ = false;
    bool locked_ = false;  // a sequence that has started running
    float overshoot_ = kDefaultOvershoot;
    AnimationCurve curve_;
    TweenTimeline timeline_;

    Ref<Transform> transform_;
    Ref<Object> target_;
    const GameObject* targetObject_ = nullptr;  // identity only, for kill-by-object

    glm::vec4 start_{0.f}, end_{0.f}, change_{0.f}, firstStart_{0.f};
    glm::quat baseRotation_{1.f, 0.f, 0.f, 0.f}, firstBaseRotation_{1.f, 0.f, 0.f, 0.f};
    std::function<glm::vec4()> get_;
    std::function<void(const glm::vec4&)> set_;
    std::function<void()> onComplete_;
    std::function<void()> onStepComplete_;

    Tween* parent_ = nullptr;  // owning sequence
    PoolVector<Entry> entries_;
    double seqTime_ = 0.0;
    double seqEnd_ = 0.0;
    double lastStart_ = 0.0;
};

}  // namespace engine
