/*
 * Plays a recorded attempt in an Application built for it alone and turns the result into an exit
 * code and a JSON line. The bytes are parsed first, then the recorded preferences go into a
 * temporary folder that serves as the game's data dir, and a start hook takes the new scene into
 * the recorded level. Playback keeps the run's state globally, so its results are read after the
 * game has ended but before Stop(). Watching inside the running game uses the same folder maker
 * and start step.
 */
#include "app/ReplayRun.h"

#include <spdlog/spdlog.h>

#include <unistd.h>

#include <cstdlib>
#include <vector>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "app/Wiring.h"
#include "engine/app/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/prefs/SqlitePrefs.h"
#include "gameplay/GameplayLinks.h"
#include "replay/DataVersion.h"
#include "replay/Replays.h"
#include "replay/ReplayWatch.h"

namespace game {

namespace fs = std::filesystem;
using nlohmann::json;

std::string VerifyResult::Json() const {
    json j;
    // With exit code 2 there is no outcome to give, so only the error is written. Otherwise a
    // departure at step 120 gives verified false with divergedAt 120, and a matching run left
    // early gives verified false with left true.
    if (exitCode == 2) {
        j = {{"verified", false}, {"error", error}};
    } else {
        j = replay::OutcomeJson(outcome);
        j["verified"] = exitCode == 0 && !left;
        if (left) j["left"] = true;
        if (divergedAt >= 0) j["divergedAt"] = divergedAt;
    }
    return j.dump();
}

std::string VersionRefusal(const std::string& recorded) {
    // Versions are compared as text for equality, so an older and a newer recording are refused
    // alike.
    if (recorded == replay::DataVersion()) return {};
    return "replay recorded with data version " + recorded + "; this game's data is version " + replay::DataVersion();
}

bool MakeReplayDataDir(const replay::Replay& r, std::string& dir, std::string& error) {
    std::string templ = (fs::temp_directory_path() / "vexar-replay-XXXXXX").string();
    // mkdtemp rewrites the X's of templ in place, so templ holds the real path only after this
    // call.
    if (!mkdtemp(templ.data())) {
        error = "cannot make a folder for the re-run in " + fs::temp_directory_path().string();
        return false;
    }
    dir = templ;
    auto store = engine::SqlitePrefs::Open(fs::path(dir) / "prefs.db", &error);
    bool stored = store != nullptr;
    if (store) {
        // One transaction for all the entries: the folder counts as made only if the commit
        // succeeds. On failure it is removed and dir emptied, so the caller has nothing to delete.
        store->Begin();
        for (const json& e : r.prefs) {
            if (e[1].is_string())
                store->SetString(e[0].get<std::string>(), e[1].get<std::string>());
            else
                store->SetInt(e[0].get<std::string>(), e[1].get<int>());
        }
        stored = store->Commit();
        if (!stored) error = "cannot store the recorded player's data: " + store->SaveError();
    }
    if (!stored) {
        std::error_code ec;
        fs::remove_all(dir, ec);
        dir.clear();
    }
    return stored;
}

void BeginPlayback(engine::Scene& scene, const replay::Replay& r, bool watched) {
    replay::Playback::Start(r);
    replay::Playback::quitWhenFinished = !watched;
    if (watched) replay::BuildWatchBar(scene);
    links::TutSitOut();
    // Level and mode are set before the screen changes, so that gameplay starts with the recorded
    // ones.
    links::SetLevel(r.level);
    links::SetEndless(r.endless);
    links::ChangeScene(Scene::GAMEPLAY);
}

VerifyResult RunReplay(std::string_view bytes, const ReplayRunOptions& ro) {
    VerifyResult out;
    replay::Replay r;
    if (!replay::Read(bytes, r, out.error)) {
        out.exitCode = 2;
        return out;
    }
    std::vector<std::string> dirs(1);
    if (!MakeReplayDataDir(r, dirs.back(), out.error)) {
        out.exitCode = 2;
        return out;
    }
    engine::AppOptions o;
    o.headless = !ro.window;
    o.noDraw = !ro.window;
    o.dataDir = dirs.back();
    o.assets = ro.assets;
    o.argv0 = ro.argv0;
    o.seed = r.seed;
    o.now = r.recordedAt;
    o.mute = ro.mute || !ro.window;
    o.logLevel = "warn";
    int exit = 0;
    {
        engine::Application app(o);
        WireUpwardCalls();
        replay::InstallHooks();
        std::string refused;
        // Run() gives back only a number, so the refusal text is also kept in refused for the
        // result.
        app.AddStartCheck([recorded = r.dataVersion, &refused] { return refused = VersionRefusal(recorded); });
        app.SetSceneBuilder([](engine::Scene& scene) { BuildGameScene(scene); });
        RegisterFramePacing(app);
        const auto begin = [&r, window = ro.window](engine::Scene& scene) { BeginPlayback(scene, r, window); };
        if (ro.window) {
            // Again: from a fresh copy of the recorded data, the clocks and streams as they began.
            const auto again = [&app, &r, &dirs, begin] {
                std::string dir, error;
                // The new copy is made before the playback stops, so a failure here leaves the
                // current one playing.
                if (!MakeReplayDataDir(r, dir, error)) {
                    spdlog::warn("replay: {}", error);
                    return;
                }
                dirs.push_back(dir);
                replay::Playback::Stop();
                app.Restart({begin, dir, [&r] {
                                 engine::Clock::SetNow(r.recordedAt);
                                 engine::Random::Seed(r.seed);
                             }});
            };
            replay::InstallWatchControls(app, {again, [&app] { app.RequestQuit(); }});
        }
        app.AddStartHook(begin);
        exit = app.Run();
        if (ro.window) replay::RemoveWatchControls(app);
        if (!refused.empty()) out.error = refused;
    }
    out.outcome = replay::Playback::outcome();
    out.divergedAt = replay::Playback::divergedAt();
    const bool finished = replay::Playback::finished();
    const std::string why = replay::Playback::failure();
    replay::Playback::Stop();
    std::error_code ec;
    for (const std::string& dir : dirs) fs::remove_all(dir, ec);
    // Stopping before the end is an error only without a window; a watcher may leave, which gives
    // exit code 0 or 3 with left set. A reason already in out.error, such as a version refusal, is
    // kept over the general one.
    if (exit != 0 || (!finished && !ro.window) || !why.empty()) {
        out.exitCode = 2;
        if (out.error.empty()) out.error = !why.empty() ? why : "the re-run stopped before the replay's end";
        return out;
    }
    out.exitCode = out.divergedAt >= 0 ? 3 : 0;
    out.left = !finished;
    return out;
}

}  // namespace game
