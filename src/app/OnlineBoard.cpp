#include "app/OnlineBoard.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <memory>

#if VEXAR_ONLINE
#include "app/WatchReplay.h"
#include "levels/MapLoader.h"
#include "net/Identity.h"
#include "net/SignedRun.h"
#include "net/ValidName.h"
#include "platform/OnlineGamesService.h"
#include "platform/Platform.h"
#include "replay/Replays.h"
#include "services/GPGSManager.h"
#endif

namespace game {

#if !VEXAR_ONLINE
// Without the online client (the browser's build) the local board is the only one.
void LoadIdentity(const std::string&) {}
void WireOnlineBoard() {}
#else

namespace fs = std::filesystem;
using platform::OnlineGamesService;

namespace {

struct Kept {
    std::string dir;
    std::shared_ptr<const net::Identity> identity;
};
Kept& KeptIdentity() {
    static Kept k;
    return k;
}

std::shared_ptr<const net::Identity> IdentityIn(const std::string& dir) {
    Kept& k = KeptIdentity();
    if (k.identity && k.dir == dir) return k.identity;
    std::string error;
    // Without a data dir (tests) the key lives for this run only.
    auto id = std::make_shared<const net::Identity>(
        dir.empty() ? net::Identity::Generate() : net::Identity::LoadOrCreate(fs::path(dir) / kIdentityFile, &error));
    if (!error.empty()) spdlog::warn("scores: the player's key could not be saved: {}", error);
    k = {dir, id};
    return id;
}

OnlineGamesService* Online() { return dynamic_cast<OnlineGamesService*>(&platform::Platform::games()); }

// The server ranks a run only under the key it is bound to: runs of another key or of none (played
// before the board was set up, or elsewhere) are not sent.
bool Mine(const replay::Replay& r) {
    const std::shared_ptr<const net::Identity>& id = KeptIdentity().identity;
    return id && r.player == id->playerId();
}

// Sends every won level best kept (a server newly set, a new display name): the server counts a
// replay it has seen once, and keeps the name the newest signature gives.
bool SubmitStoredBests(OnlineGamesService& online) {
    if (WatchingReplay()) return true;  // the replay's own folder: none of these are the player's
    if (!replay::Recorder::installed()) return false;
    for (int level : MapLoader::ListLevels()) {
        const std::string file = replay::Recorder::BestFile(level, false);
        std::error_code ec;
        if (!fs::exists(file, ec)) continue;
        replay::Replay r;
        if (replay::Recorder::Load(file, r) && r.outcome.won && Mine(r)) online.SubmitRun(level, file);
    }
    return true;
}

}  // namespace

void LoadIdentity(const std::string& dataDir) { IdentityIn(dataDir); }

void WireOnlineBoard() {
    OnlineGamesService::identityFor = [](const fs::path& dir) {
        platform::OnlineIdentity out;
        // A replay being watched runs on a data folder of its own: it has no key and sends nothing.
        if (replay::Playback::active() || WatchingReplay()) return out;
        std::shared_ptr<const net::Identity> id = IdentityIn(dir.string());
        out.player = id->playerId();
        out.sign = [id](const std::string& name, int level, const std::string& bytes, std::string& error) {
            if (bytes.empty() || bytes.size() > net::kMaxReplayBytes) {
                error = "the replay is empty or larger than the server takes";
                return std::string();
            }
            return net::ToJson(net::SignRun(*id, name, level, bytes));
        };
        out.nameFault = [](const std::string& name) { return net::NameFault(name); };
        return out;
    };
    OnlineGamesService::submitStoredBests = SubmitStoredBests;
    OnlineGamesService::watchReplay = [](const std::string& run, const std::string& bytes) {
        // Played in the game from its bytes: nothing of it is kept in the player's folder. The
        // board opens again once the player's own game is back; why it cannot be played shows
        // on the board.
        std::string why = WatchReplay(bytes, [] { platform::Platform::games().ShowLeaderboardUI(GPGSIds::leaderboard_top_score); });
        if (!why.empty()) spdlog::warn("scores: run {}: {}", run, why);
        return why;
    };
    OnlineGamesService::levelCount = [] { return static_cast<int>(MapLoader::ListLevels().size()); };
    // With the online board every attempt is bound to the player's key (a watched replay has none).
    replay::Recorder::bindAttempt = [](const std::string& nonce) -> std::optional<replay::Binding> {
        const std::shared_ptr<const net::Identity>& id = KeptIdentity().identity;
        if (replay::Playback::active() || WatchingReplay() || !id || !Online()) return std::nullopt;
        return replay::Binding{id->playerId(), nonce, net::BoundSeed(id->playerId(), nonce)};
    };
    replay::Recorder::onNewBest = [](const std::string& file, const replay::Replay& r) {
        if (!r.outcome.won || r.endless || replay::Playback::active() || WatchingReplay() || !Mine(r)) return;
        if (OnlineGamesService* online = Online()) online->SubmitRun(r.level, file);
    };
}

#endif

}  // namespace game
