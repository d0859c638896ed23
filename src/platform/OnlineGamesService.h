#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ServerUrl.h"
#include "platform/DataFile.h"
#include "platform/IGamesService.h"
#include "platform/LocalGamesService.h"
#include "platform/RunQueue.h"
#include "platform/OnlineHttp.h"

namespace platform {

// What the online board needs from the layers above (src/app wires it): the player's key and the
// check of display names.
struct OnlineIdentity {
    std::string player;  // the public key, hex
    // The body to send for a run: the run signed in the player's name; empty with `error` set
    // when it cannot be made.
    std::function<std::string(const std::string& name, int level, const std::string& replay, std::string& error)> sign;
    // Why a display name is refused, or empty.
    std::function<std::string(const std::string& name)> nameFault;
};

struct BoardEntry {
    int rank = 0;
    std::string player;
    std::string name;
    long long score = 0;
    std::string run;  // empty: its replay is not kept
};

// A board as the server gave it: its top entries and the player's place among their neighbours.
struct BoardPage {
    std::string board;
    bool ok = false;
    std::string error;  // when not ok
    std::vector<BoardEntry> top;
    std::optional<int> rank;
    std::optional<long long> score;
    std::vector<BoardEntry> around;
};

// Reads the server's board answers; false with `error` naming the field at fault.
bool ParseBoardEntries(const std::string& body, std::vector<BoardEntry>& out, std::string& error);
bool ParseAround(const std::string& body, BoardPage& page, std::string& error);

// A thread that runs jobs in order, each at its time or later.
class JobThread {
public:
    using Clock = std::chrono::steady_clock;
    JobThread();
    ~JobThread();
    void Post(std::function<void()> job, Clock::time_point at = Clock::now());
    // Drops the jobs not started yet and waits for the running one.
    void Stop();
    // No job waiting to run now and none running.
    bool Idle() const;

private:
    void Run();
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> jobs_;
    bool stop_ = false;
    bool busy_ = false;
    std::thread thread_;
};

// The games service with the world leaderboard of the score server: the local board as
// LocalGamesService keeps it, and each new best run of a level signed and sent with its replay.
// Runs wait in <data dir>/outbox until the server answers for them (tried again with back-off
// while it cannot be reached; the server counts a replay once however often it comes). Network
// work runs on two threads of its own (sending; reading boards), answers arrive on the main
// thread from Tick.
class OnlineGamesService final : public IGamesService {
public:
    static constexpr const char* kSettingsFile = "online.json";
    static constexpr const char* kOutbox = "outbox";
    static constexpr int kTop = 100;
    static constexpr int kAround = 3;  // neighbours each side

    enum class Reach { Unknown, Online, Offline, Off };

    struct Options {
        std::filesystem::path dataDir;
        std::string url;  // from the command line; empty: the one kept in the settings file
        double backoffFirst = 2.0;
        double backoffMax = 300.0;
    };

    OnlineGamesService(Options options, OnlineIdentity identity);
    // The player's identity kept in a data dir (src/app sets it: the key is made there at first start).
    static inline std::function<OnlineIdentity(const std::filesystem::path& dataDir)> identityFor;
    // Sends the player's stored level bests (a server newly named, a new display name); false
    // while the replays are not known yet (asked again next Tick).
    static inline std::function<bool(OnlineGamesService&)> submitStoredBests;
    // Plays a run fetched from the server (its id and the replay's bytes); empty, or why it cannot.
    static inline std::function<std::string(const std::string& run, const std::string& bytes)> watchReplay;
    // The campaign's levels, for the boards one can step through.
    static inline std::function<int()> levelCount;
    ~OnlineGamesService() override;

    void Activate(bool debugLog) override { local_.Activate(debugLog); }
    void Authenticate(std::function<void(bool)> done) override { local_.Authenticate(std::move(done)); }
    bool IsAuthenticated() const override { return local_.IsAuthenticated(); }
    void ReportScore(long long score, const std::string& id, std::function<void(bool)> done) override {
        local_.ReportScore(score, id, std::move(done));
    }
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    void LoadPlayerBest(const std::string& id, std::function<void(bool, std::optional<long long>)> done) override {
        local_.LoadPlayerBest(id, std::move(done));
    }
    void Tick(double dt) override;
    // A server newly named or a new name: the stored bests go out (at the first Tick, once the
    // game has its replays folder).
    bool resendBests() const { return resend_; }

    Online online() const override { return !server_ ? Online::None : enabled_ ? Online::On : Online::Off; }
    void SetOnline(bool on) override { SetEnabled(on); }

    LocalGamesService& local() { return local_; }
    bool leaderboardOpen() const { return open_; }
    // The board the screen showed last (0 the campaign, else a level) and whether the player's
    // neighbourhood: it opens there again (after watching one of its runs, say).
    int lastBoard = 0;
    bool lastAround = false;
    void CloseLeaderboard() { open_ = false; }

    // Settings (kept in the settings file).
    const std::string& url() const { return url_; }
    bool configured() const { return server_.has_value(); }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    const std::string& name() const { return name_; }
    const std::string& player() const { return identity_.player; }
    // Why the name is refused, or empty once it is kept.
    std::string SetName(const std::string& name);

    // Sends a won run of a level (its replay file); nothing while off. The file is read and the
    // run signed and queued on the sending thread.
    void SubmitRun(int level, const std::string& replayFile);
    // The board's top and the player's neighbourhood.
    void FetchBoard(const std::string& board, std::function<void(const BoardPage&)> done);
    // One kept replay's bytes.
    void FetchRun(const std::string& run, std::function<void(bool ok, const std::string& bytes, const std::string& error)> done);
    // Tries the waiting runs again now (the board opened, a test).
    void RetryNow();

    Reach reach() const;
    size_t pending() const { return pending_; }
    // The last answer for a sent run: accepted on board B at rank R, or why it was refused.
    struct Sent {
        std::string board;
        int rank = 0;
        long long score = 0;
        std::string refused;
    };
    const std::optional<Sent>& lastSent() const { return lastSent_; }
    // Both threads have nothing to do now (tests).
    bool Idle() const;

private:
    void Save() const;
    void Deliver();
    void Schedule(double seconds);
    void Answer(std::function<void()> fn);

    LocalGamesService local_;
    Options options_;
    OnlineIdentity identity_;
    DataFile settings_;
    std::string url_;
    std::optional<engine::ServerUrl> server_;
    std::string name_;
    std::atomic<bool> enabled_{true};
    bool open_ = false;
    bool resend_ = false;
    std::atomic<int> reach_{static_cast<int>(Reach::Unknown)};
    std::atomic<size_t> pending_{0};
    std::optional<Sent> lastSent_;

    // Sending thread only.
    RunQueue queue_;
    Backoff backoff_;
    bool deliveryPlanned_ = false;
    std::unique_ptr<ScoreHttp> sendHttp_;
    std::unique_ptr<ScoreHttp> readHttp_;  // reading thread only

    std::mutex answersMutex_;
    std::vector<std::function<void()>> answers_;

    // Last: stopped first, while everything they use still stands.
    JobThread sender_;
    JobThread reader_;
};

}  // namespace platform
