/*
 * Switches the running game over to a recorded attempt and back again. A request is checked and
 * stored as the one current session at once, but the switch waits for the gap between frames: the
 * program's state is saved, the recorder is uninstalled and the game restarts on a temporary data
 * folder. Playing again from the start repeats the restart on a new folder. Leaving restarts on
 * the player's folder with the saved state put back, deletes the temporary one and then calls the
 * caller back.
 */
#include "app/WatchReplay.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

#include "app/ReplayRun.h"
#include "engine/app/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "gameplay/GameplayLinks.h"
#include "levels/LoadMap.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayWatch.h"
#include "replay/Replays.h"
#include "services/AnalyticsManager.h"
#include "shell/GameManager.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// What of the running program a replay changes that no scene rebuild puts back: the clock, the
// random streams, the level attempts counted, the recorder's and analytics' folders.
struct ProgramState {
    bool clockSet = false;
    engine::Clock::TimePoint now;
    std::uint32_t seed = 0;
    engine::RandomStream level, spin, tips, cosmetic;
    std::map<int, int> attempts;
    bool recording = false;
    std::string recorderDir;
    std::shared_ptr<platform::IAnalytics> analytics;

    static ProgramState Take() {
        ProgramState s;
        s.clockSet = engine::Clock::isSet();
        s.now = engine::Clock::Now();
        s.seed = engine::Random::seed();
        s.level = engine::Random::Level();
        s.spin = engine::Random::Spin();
        s.tips = engine::Random::Tips();
        s.cosmetic = engine::Random::Cosmetic();
        s.attempts = LoadMap::AllAttempts();
        s.recording = replay::Recorder::installed();
        s.recorderDir = replay::Recorder::dir();
        s.analytics = AnalyticsManager::sharedService();
        return s;
    }
    void Restore() const {
        if (clockSet)
            engine::Clock::SetNow(now);
        else
            engine::Clock::Reset();
        // The streams are assigned after Seed(), so each goes on from its saved position whatever
        // Seed() did to it.
        engine::Random::Seed(seed);
        engine::Random::Level() = level;
        engine::Random::Spin() = spin;
        engine::Random::Tips() = tips;
        engine::Random::Cosmetic() = cosmetic;
        LoadMap::SetAttempts(attempts);
        if (recording) replay::Recorder::Install(recorderDir);
        AnalyticsManager::SetService(analytics);
    }
};

// Filled in three stages: WatchReplay() stores the replay and where the player was, Begin() adds
// their folder and the program's state, and PlayFromStart() sets sandbox on each run.
struct Session {
    replay::Replay replay;
    std::string sandbox;     // the replay's data folder
    std::string playerDir;  // the player's
    Scene from = Scene::HOME;
    int level = 1;
    bool endless = false;
    std::function<void()> onLeave;
    ProgramState saved;
};
void RemoveSandbox(Session& s) {
    if (s.sandbox.empty()) return;
    std::error_code ec;
    fs::remove_all(s.sandbox, ec);
    s.sandbox.clear();
}

// Holds a value from the moment a replay is accepted, which is before Begin() runs, until it is
// left; WatchingReplay() reports just this.
std::optional<Session>& Current() {
    // A program closed while watching leaves no folder behind (its store is closed by then).
    struct Held {
        std::optional<Session> s;
        ~Held() {
            if (s) RemoveSandbox(*s);
        }
    };
    static Held held;
    return held.s;
}

void Leave(engine::Application& app);

// The watcher hears it as they chose to hear the game: the recorded player's sound settings give
// way to theirs (they change nothing the game does).
void HearAsTheWatcher(replay::Replay& r) {
    static constexpr const char* kHeard[] = {"sound", "music", "soundVolume", "musicVolume"};
    // This has to run while the player's own store is still the open one, as their settings are
    // read from it.
    const engine::PlayerPrefs& mine = engine::Prefs::Get();
    nlohmann::json prefs = nlohmann::json::array();
    for (const nlohmann::json& e : r.prefs)
        if (std::find(std::begin(kHeard), std::end(kHeard), e[0].get<std::string>()) == std::end(kHeard))
            prefs.push_back(e);
    // A key the watcher never stored is left out, even if the recording had it. With music 0
    // recorded and music 1 stored by the watcher, but soundVolume in the recording only, the
    // result has music 1 and no soundVolume.
    for (const char* key : kHeard)
        if (mine.HasKey(key)) prefs.push_back({key, mine.GetInt(key)});
    r.prefs = std::move(prefs);
}

// From the start of the attempt, on a fresh copy of the recorded data.
void PlayFromStart(engine::Application& app) {
    Session& s = *Current();
    std::string dir, error;
    if (!MakeReplayDataDir(s.replay, dir, error)) {
        spdlog::warn("replay: {}", error);
        Leave(app);
        return;
    }
    replay::Playback::Stop();
    // The game runs on the old folder until the restart, so it is deleted only after that. On the
    // first run old is empty and nothing is deleted.
    const std::string old = s.sandbox;
    s.sandbox = dir;
    const replay::Replay& r = s.replay;
    const std::string err = app.Restart({[&r](engine::Scene& scene) { BeginPlayback(scene, r, true); }, dir, [&r] {
                                             engine::Clock::SetNow(r.recordedAt);
                                             engine::Random::Seed(r.seed);
                                             AnalyticsManager::SetService(nullptr);  // made anew in the replay's folder
                                         }});
    std::error_code ec;
    if (!old.empty()) fs::remove_all(old, ec);
    if (!err.empty()) {
        spdlog::warn("replay: cannot play it: {}", err);
        Leave(app);
    }
}

void Begin(engine::Application& app) {
    Session& s = *Current();
    // Taken before Uninstall(), or recording would be saved as false and Restore() would not
    // install the player's recorder again.
    s.saved = ProgramState::Take();
    s.playerDir = app.dataDir();
    replay::Recorder::Uninstall();
    replay::InstallWatchControls(app, {[&app] { PlayFromStart(app); }, [&app] { Leave(app); }});
    PlayFromStart(app);
}

void Leave(engine::Application& app) {
    if (!Current()) return;
    Session s = std::move(*Current());
    replay::RemoveWatchControls(app);
    replay::Playback::Stop();
    const Scene back = s.from == Scene::GAMEPLAY ? Scene::SELECTLEVEL : s.from;
    const auto hook = [&s, back](engine::Scene&) {
        links::SetLevel(s.level);
        links::SetEndless(s.endless);
        if (back != Scene::HOME) links::ChangeScene(back);
    };
    const std::string err = app.Restart({hook, s.playerDir, [&s] { s.saved.Restore(); }});
    if (!err.empty()) {
        // Never let the player play on in the replay's folder: what they won would be lost.
        spdlog::error("replay: cannot go back to the player's data: {}", err);
        app.RequestQuit();
    }
    RemoveSandbox(s);
    // Cleared before onLeave runs, so the callback finds WatchingReplay() false and may start
    // another replay. The callback itself lives in the local s, which the reset does not touch.
    Current().reset();
    if (s.onLeave) s.onLeave();
}

}  // namespace

std::string WatchReplay(std::string bytes, std::function<void()> onLeave) {
    engine::Application* app = engine::Application::current();
    if (!app || !app->scene()) return "replay: the game is not running";
    // Playback can also be active without a session here, when RunReplay() started it.
    if (Current() || replay::Playback::active()) return "replay: a replay is already playing";
    Session s;
    std::string error;
    if (!replay::Read(bytes, s.replay, error)) return "replay: " + error;
    if (std::string refused = VersionRefusal(s.replay.dataVersion); !refused.empty()) return refused;
    HearAsTheWatcher(s.replay);
    // Noted now because starting the playback overwrites the level, the mode and the screen.
    s.from = GameManager::scene;
    s.level = links::Level();
    s.endless = links::IsEndless();
    s.onLeave = std::move(onLeave);
    Current() = std::move(s);
    // The caller may be running inside the scene that the restart replaces, so the switch is put
    // off until no frame is in progress.
    app->RunBetweenFrames([app] { Begin(*app); });
    return {};
}

std::string WatchReplayFile(const std::string& file, std::function<void()> onLeave) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "replay: cannot open " + file;
    std::string error = WatchReplay(std::string(std::istreambuf_iterator<char>(in), {}), std::move(onLeave));
    if (!error.empty()) error += " (" + file + ")";
    return error;
}

bool WatchingReplay() { return Current().has_value(); }

void EndWatching(engine::Application& app) {
    if (!Current()) return;
    // Unlike Leave(), this does not restart the game on the player's folder, and onLeave is
    // dropped without being called.
    replay::RemoveWatchControls(app);
    replay::Playback::Stop();
    Current()->saved.Restore();
    RemoveSandbox(*Current());
    Current().reset();
}

}  // namespace game
