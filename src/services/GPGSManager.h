#pragma once

#include <functional>
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

struct GPGSIds {
    static constexpr const char* leaderboard_top_score = "vexar_top_score";
};

// The games service: silent sign-in at start once the tutorial is over, the best score reported
// after a won level, and its leaderboard screen. Every operation does nothing until signed in.
// The first one to wake registers; a later duplicate destroys its own object.
class GPGSManager : public engine::Behaviour {
public:
    static GPGSManager* instance() { return instance_.get(); }

    bool isLogin = false;
    // True while the first-run walk-through runs: signing in waits for it (src/app sets it).
    static inline std::function<bool()> walkthroughRunning;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Login();
    void ShowLeaderboard();
    void SendScore(int a_Score);
    // After a sign-in: the stored best score goes to the board unless the board holds one as
    // good (a level won while signed out, during the first-run walk-through, say).
    void SendStoredBest();

private:
    static inline engine::Ref<GPGSManager> instance_;
};

}  // namespace game
