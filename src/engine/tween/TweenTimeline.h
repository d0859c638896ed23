#pragma once

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

// What happened while time was consumed; see TweenTimeline::Advance.
enum class TimeEvent { Waiting, Started, Running, LegEnded, Finished };

// Time-keeping of one tween, apart from what it animates: the start delay, the elapsed time of the
// current leg and the number of finished legs (loops).
class TweenTimeline {
public:
    void Setup(float duration, float delay, int loops, LoopType type);
    void SetDuration(float d) { duration_ = d > 0.f ? d : 0.f; }
    void SetDelay(float d) { delay_ = d > 0.f ? d : 0.f; }
    void SetLoops(int loops, LoopType type);
    // Back to the start of the first leg; the delay is not waited again once it has passed.
    void Rewind();

    // Consumes `dt` up to the next event and leaves the rest in `dt`; call again while the result
    // is Started or LegEnded. Started: the delay has just ended. LegEnded/Finished: a leg ended
    // (Finished when it was the last). Running: all time consumed inside a leg. Waiting: still
    // inside the delay.
    TimeEvent Advance(double& dt);
    // Lets an endless zero-length tween end one leg per frame instead of spinning.
    void NewFrame() { zeroLegDone_ = false; }

    // Input of the ease for the current position: 0..1 through the leg, mirrored on the back leg
    // of a yoyo.
    float LegTime() const;
    // LegTime at the end of the leg that has just ended.
    float EndOfLastLeg() const;
    // Seconds left until the tween finishes (delay included); for an endless one, until the end of
    // the current leg.
    double Remaining() const;

    float duration() const { return duration_; }
    float delay() const { return delay_; }
    int loops() const { return loops_; }
    LoopType loopType() const { return type_; }
    bool started() const { return started_; }
    bool finished() const { return finished_; }
    int completedLoops() const { return completed_; }
    double elapsed() const { return elapsed_; }
    // Delay plus all legs; negative when endless.
    double FullDuration() const;

private:
    static bool Mirrored(LoopType type, int leg) { return type == LoopType::Yoyo && (leg % 2) == 1; }
    float duration_ = 0.f;
    float delay_ = 0.f;
    int loops_ = 1;
    LoopType type_ = LoopType::Restart;
    double delayElapsed_ = 0.0;
    double elapsed_ = 0.0;
    int completed_ = 0;
    bool started_ = false;
    bool finished_ = false;
    bool zeroLegDone_ = false;
};

}  // namespace engine
