#pragma once

namespace bot {

// A run stalls when nothing moves it on for kStallSeconds of play: the score stays the same and
// no boss loses health (a boss pays nothing until it dies). The ship lives but nothing can be hit:
// no weapon firing, an enemy out of reach. Fed once per played frame.
class StallWatch {
public:
    static constexpr double kStallSeconds = 60.0;

    // Returns true once neither the score nor the boss's health has changed for kStallSeconds.
    bool Frame(int score, float bossHealth, double frameSeconds) {
        if (!started_ || score != score_ || bossHealth != bossHealth_) {
            started_ = true;
            score_ = score;
            bossHealth_ = bossHealth;
            quiet_ = 0.0;
        } else {
            quiet_ += frameSeconds;
        }
        longest_ = quiet_ > longest_ ? quiet_ : longest_;
        return quiet_ >= kStallSeconds;
    }
    // The longest stretch without a score change so far.
    double longest() const { return longest_; }

private:
    bool started_ = false;
    int score_ = 0;
    float bossHealth_ = 0.f;
    double quiet_ = 0.0, longest_ = 0.0;
};

}  // namespace bot
