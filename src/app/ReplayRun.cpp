#include "app/ReplayRun.h"

#include <spdlog/spdlog.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "app/Wiring.h"
#include "engine/app/Application.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/resources/Resources.h"
#include "gameplay/GameplayLinks.h"
#include "replay/DataVersion.h"
#include "replay/Replays.h"
#include "replay/ReplayWatch.h"

namespace game {

namespace fs = std::filesystem;
using nlohmann::json;

std::string VerifyResult::Json() const {
    json j;
    if (exitCode == 2) {
        j = {{"verified", false}, {"error", error}};
    } else {
        j = replay::OutcomeJson(outcome);
        j["verified"] = exitCode == 0;
        if (divergedAt >= 0) j["divergedAt"] = divergedAt;
    }
    return j.dump();
}

namespace {

// A data folder of its own holding the recorded player's data as the attempt began.
bool PrepareDataDir(const replay::Replay& r, fs::path& dir, std::string& error) {
    std::string templ = (fs::temp_directory_path() / "vexar-replay-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        error = "cannot make a folder for the re-run in " + fs::temp_directory_path().string();
        return false;
    }
    dir = templ;
    auto store = engine::SqlitePrefs::Open(dir / "prefs.db", &error);
    if (!store) return false;
    store->Begin();
    for (const json& e : r.prefs) {
        if (e[1].is_string())
            store->SetString(e[0].get<std::string>(), e[1].get<std::string>());
        else
            store->SetInt(e[0].get<std::string>(), e[1].get<int>());
    }
    if (!store->Commit()) {
        error = "cannot store the recorded player's data: " + store->SaveError();
        return false;
    }
    return true;
}

}  // namespace

VerifyResult RunReplay(std::string_view bytes, const ReplayRunOptions& ro) {
    VerifyResult out;
    replay::Replay r;
    if (!replay::Read(bytes, r, out.error)) {
        out.exitCode = 2;
        return out;
    }
    fs::path dir;
    if (!PrepareDataDir(r, dir, out.error)) {
        out.exitCode = 2;
        if (!dir.empty()) fs::remove_all(dir);
        return out;
    }
    engine::AppOptions o;
    o.headless = !ro.window;
    o.noDraw = !ro.window;
    o.dataDir = dir.string();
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
        const std::string recorded = r.dataVersion;
        std::string refused;
        app.AddStartCheck([recorded, &refused]() -> std::string {
            if (recorded == replay::DataVersion()) return {};
            refused = "replay recorded with data version " + recorded + "; this game's data is version " +
                      replay::DataVersion();
            return refused;
        });
        app.SetSceneBuilder([](engine::Scene& scene) { BuildGameScene(scene); });
        RegisterFramePacing(app);
        const int level = r.level;
        const bool endless = r.endless;
        if (ro.window) replay::InstallWatchControls(app);
        app.AddStartHook([copy = r, level, endless, window = ro.window](engine::Scene& scene) {
            replay::Playback::Start(copy);
            replay::Playback::quitWhenFinished = !window;
            if (window) replay::BuildWatchCaption(scene);
            links::TutSitOut();
            links::SetLevel(level);
            links::SetEndless(endless);
            links::ChangeScene(Scene::GAMEPLAY);
        });
        exit = app.Run();
        if (!refused.empty()) out.error = refused;
    }
    out.outcome = replay::Playback::outcome();
    out.divergedAt = replay::Playback::divergedAt();
    const bool finished = replay::Playback::finished();
    const std::string why = replay::Playback::failure();
    replay::Playback::Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (exit != 0 || (!finished && !ro.window) || !why.empty()) {
        out.exitCode = 2;
        if (out.error.empty()) out.error = !why.empty() ? why : "the re-run stopped before the replay's end";
        return out;
    }
    out.exitCode = out.divergedAt >= 0 ? 3 : 0;
    return out;
}

void WatchReplayInOwnWindow(const std::string& file) {
    if (file.empty()) return;
    std::vector<std::string> args = {"/proc/self/exe", "--watch-replay", file};
    if (const std::string assets = engine::Resources::root().string(); !assets.empty())
        args.insert(args.end(), {"--assets", assets});
    const pid_t child = ::fork();
    if (child == 0) {
        // Detached through a second fork, so no child is left for this game to wait for.
        if (::fork() == 0) {
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
        }
        ::_exit(0);
    }
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    else
        spdlog::warn("replay: cannot start the replay window");
}

}  // namespace game
