/*
 * Signs the player in to the games service and keeps the leaderboard up to date, with isLogin, set
 * by the sign-in's answer, as the gate for showing the board and sending scores.
 */
#include "services/GPGSManager.h"

#include <spdlog/spdlog.h>

#include "data/Keys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "platform/IGamesService.h"
#include "platform/Platform.h"

namespace game {

using platform::Platform;

void GPGSManager::Awake() {
    if (instance_ && instance_.get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    Platform::games().Activate(true);
}

void GPGSManager::OnDestroy() {
    if (instance_.raw() == this) instance_.reset();
}

void GPGSManager::Start() {
    // With no walkthroughRunning set, sign-in starts at once; when it is put off, Login has to be
    // called later from elsewhere.
    if (!(walkthroughRunning && walkthroughRunning())) Login();
}

void GPGSManager::Login() {
    // The answer may come after this manager is gone, so the callback holds a Ref and checks it.
    engine::Ref<GPGSManager> self(this);
    Platform::games().Authenticate([self](bool success) {
        spdlog::info("games: sign-in {}", success ? "succeeded" : "failed");
        GPGSManager* g = self.get();
        if (!g) return;
        // Set before SendStoredBest, because SendScore does nothing while it is false.
        g->isLogin = success;
        if (success) g->SendStoredBest();
    });
}

void GPGSManager::SendStoredBest() {
    const int high = engine::Prefs::Get().GetInt(Keys::KEY_HIGH);
    if (high <= 0) return;
    engine::Ref<GPGSManager> self(this);
    Platform::games().LoadPlayerBest(GPGSIds::leaderboard_top_score, [self, high](bool ok, std::optional<long long> best) {
        GPGSManager* g = self.get();
        // With 5000 stored, a board best of 4200 or none leads to a send; 5000 or a failed load
        // does not.
        if (!g || !ok || (best && *best >= high)) return;
        spdlog::info("games: the stored best {} is not on the board yet; sending it", high);
        g->SendScore(high);
    });
}

void GPGSManager::ShowLeaderboard() {
    if (!isLogin) return;
    Platform::games().ShowLeaderboardUI(GPGSIds::leaderboard_top_score);
}

void GPGSManager::SendScore(int a_Score) {
    if (!isLogin) return;
    Platform::games().ReportScore(a_Score, GPGSIds::leaderboard_top_score, [](bool) {});
}

}  // namespace game
