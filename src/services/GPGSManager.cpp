/*
 * Signs the player in to the games service and forwards leaderboard requests once that has
 * succeeded. Awake activates the service before Start can authenticate, and the answer sets
 * isLogin, which gates the other two calls.
 */
#include "services/GPGSManager.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "menus/TutHooks.h"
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
    // While the tutorial runs no sign-in starts here, so Login has to be called from elsewhere
    // afterwards.
    if (!tut::Running()) Login();
}

void GPGSManager::Login() {
    // The answer may come after this object is destroyed, so the callback holds a Ref and checks
    // it instead of using this.
    engine::Ref<GPGSManager> self(this);
    Platform::games().Authenticate([self](bool success) {
        if (GPGSManager* g = self.get()) g->isLogin = success;
        spdlog::info("games: sign-in {}", success ? "succeeded" : "failed");
    });
}

void GPGSManager::ShowLeaderboard() {
    if (!isLogin) return;
    Platform::games().ShowLeaderboardUI(GPGSIds::leaderboard_top_score);
}

void GPGSManager::SendScore(int a_Score) {
    // A score sent before sign-in is dropped, not queued.
    if (!isLogin) return;
    Platform::games().ReportScore(a_Score, GPGSIds::leaderboard_top_score, [](bool) {});
}

}  // namespace game
