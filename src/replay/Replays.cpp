/*
 * Records each level attempt as a list of per-step input frames and feeds such a list back in
 * place of live input. OnAttemptStart is the fork: with a playback active it restores the recorded
 * seed and timing, otherwise it opens a new recording if the recorder is installed. From then on
 * RecordStep or PlaybackStep runs once per frame, and both count steps from zero and take checksum
 * and outcome as a step begins, so the two runs compare at equal points. Rec() and Play() hold the
 * shared state, and InstallHooks must have run for either side to see an attempt start.
 */
#include "replay/Replays.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/app/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayLinks.h"
#include "levels/LoadMap.h"
#include "replay/DataVersion.h"
#include "replay/StateHash.h"
#include "shell/GameManager.h"

namespace game::replay {

namespace fs = std::filesystem;
using engine::Input;
using nlohmann::json;

namespace {

struct RecorderState {
    std::string dir;
    bool installed = false;
    bool active = false;
    // The coin balance when the attempt began; the outcome stores only the difference from it.
    int coinsAtStart = 0;
    Replay current;
    Outcome last;  // as the latest step began
    std::string lastFile;
    // Raised for each stored attempt and not reset between attempts, so two that end up with the
    // same time text still get different file names.
    int sequence = 0;
};
RecorderState& Rec() {
    static RecorderState r;
    return r;
}

struct PlaybackState {
    bool active = false, started = false, finished = false;
    // diverged keeps the first step that differed, -1 while none has. waited counts the steps
    // asked for before the level began.
    long long step = 0, diverged = -1, waited = 0;
    int coinsAtStart = 0;
    std::string failure;
    Outcome outcome;
    Replay replay;
};
PlaybackState& Play() {
    static PlaybackState p;
    return p;
}

// The result is an array of two-item arrays such as ["coin", 120], which keeps the order AllKeys
// gives. Any type other than Int is stored through its stringValue.
json PrefsSnapshot() {
    json out = json::array();
    for (const engine::PrefEntry& e : engine::Prefs::Get().AllKeys()) {
        if (e.type == engine::PrefType::Int)
            out.push_back({e.key, e.intValue});
        else
            out.push_back({e.key, e.stringValue});
    }
    return out;
}

json TimingSnapshot() {
    const engine::Scene* scene = engine::Scene::current();
    return {{"time", engine::Time::time},
            {"unscaledTime", engine::Time::unscaledTime},
            {"fixedTime", engine::Time::fixedTime},
            {"fixedAccumulator", scene ? scene->fixedAccumulator() : 0.0}};
}

// Only the fixed steps' phase: moving the clocks themselves would cut short whatever was already
// waiting on them (the loading overlay, the fly-in).
void RestoreTiming(const json& t) {
    // A replay without the key leaves the scene's own accumulator as it is.
    if (engine::Scene* scene = engine::Scene::current())
        scene->SetFixedAccumulator(t.value("fixedAccumulator", scene->fixedAccumulator()));
}

// Written beside the target and renamed over it: a reader sees the old file or the new, whole.
bool WriteAtomically(const fs::path& file, const std::string& bytes) {
    // The temporary file sits in the same folder so that the rename stays on one file system. Its
    // leading dot and .part ending keep a leftover out of RecentFiles.
    const fs::path tmp = file.parent_path() / ("." + file.filename().string() + ".part");
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    // The stream went out of scope above, so the file is closed before it is renamed.
    fs::rename(tmp, file, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

// Whether `a` is a better run than `b`.
bool Better(const Outcome& a, const Outcome& b) {
    // A win with 100 points beats a loss with 900; between two wins the score decides, and at
    // equal scores the run with fewer steps. A complete tie returns false, so the stored run
    // stays.
    if (a.won != b.won) return a.won;
    if (a.score != b.score) return a.score > b.score;
    return a.steps < b.steps;
}

void Store(Replay& r) {
    RecorderState& s = Rec();
    std::error_code ec;
    fs::create_directories(s.dir, ec);
    const std::string bytes = Write(r);
    // Names sort in the order they were recorded.
    const std::string stamp = fmt::format("{:08d}", ++s.sequence);
    std::string when = r.recordedAt;
    // The time text may hold colons, which Windows does not allow in file names.
    std::replace(when.begin(), when.end(), ':', '-');
    const fs::path recent = fs::path(s.dir) / ("recent-" + when + "-" + stamp + ".vxr");
    if (WriteAtomically(recent, bytes))
        s.lastFile = recent.string();
    else
        spdlog::warn("replay: cannot write {}", recent.string());
    std::vector<std::string> all = Recorder::RecentFiles();
    // The list is oldest first, so the front goes: with 23 files and kRecent at 20, indexes 0, 1
    // and 2 are removed.
    for (std::size_t i = 0; i + Recorder::kRecent < all.size(); ++i) fs::remove(all[i], ec);
    const std::string best = Recorder::BestFile(r.level, r.endless);
    Replay old;
    // Load renames a damaged best file and returns false, so the new run then takes the place as
    // if there had been none.
    const bool hasOld = fs::exists(best, ec) && Recorder::Load(best, old);
    if (hasOld && !Better(r.outcome, old.outcome)) return;
    if (!WriteAtomically(best, bytes))
        spdlog::warn("replay: cannot write {}", best);
    else if (Recorder::onNewBest)
        Recorder::onNewBest(best, r);
}

// The attempt's end as the last step before it ends saw it: a re-run stops at the same step.
void FinishRecording() {
    RecorderState& s = Rec();
    if (!s.active) return;
    // Cleared first, so that a later call finds nothing to finish and the attempt is stored once.
    s.active = false;
    if (!s.current.steps.empty()) s.current.steps.pop_back();  // the step that ended it
    // This outcome was taken before the dropped step was added, so its step count equals the
    // number of steps left in the list.
    s.current.outcome = s.last;
    Store(s.current);
    s.current = Replay{};
}

Outcome CurrentOutcome(int coinsAtStart, long long steps, bool& over) {
    Outcome o;
    // AttemptOver fills in won, score and continues; coins and steps are added here because it
    // does not know where the attempt started.
    over = AttemptOver(o);
    o.coins = links::Coin() - coinsAtStart;
    o.steps = steps;
    return o;
}

void BeginRecording(const std::optional<Binding>& bound) {
    RecorderState& s = Rec();
    // An attempt still open, such as one cut off by a restart, is stored before its state is
    // overwritten.
    FinishRecording();
    Replay& r = s.current;
    r = Replay{};
    r.gameVersion = VEXAR_VERSION;
    r.dataVersion = DataVersion();
    // Playback seeds the generator with this value, so a bound attempt must store the binding's
    // seed and not the run's.
    r.seed = bound ? bound->seed : engine::Random::seed();
    if (bound) {
        r.player = bound->player;
        r.nonce = bound->nonce;
    }
    r.level = links::Level();
    r.attempt = LoadMap::Attempts(r.level);
    r.endless = links::IsEndless();
    r.ship = links::IdSpace();
    r.upgrades = json::object();
    // rfind with position 0 tests for a prefix only, in either of the two spellings.
    for (const engine::PrefEntry& e : engine::Prefs::Get().AllKeys())
        if (e.key.rfind("upgrade", 0) == 0 || e.key.rfind("Upgrade", 0) == 0)
            r.upgrades[e.key] = e.type == engine::PrefType::Int ? json(e.intValue) : json(e.stringValue);
    r.boosters = {{"rocket", links::StartRocket()}, {"mana", links::StartMana()}, {"continues", links::SaveMe()}};
    r.prefs = PrefsSnapshot();
    r.timing = TimingSnapshot();
    r.recordedAt = engine::Clock::FormatLocal(engine::Clock::Now());
    s.coinsAtStart = links::Coin();
    s.active = true;
}

void RecordStep(const Input::FrameState& f) {
    RecorderState& s = Rec();
    if (!s.active) return;
    const auto n = static_cast<long long>(s.current.steps.size());
    // Taken before step n is added, so it describes the state after n steps. The first checksum
    // belongs to n = kHashEvery and lands at index 0; step 0 has none.
    if (n > 0 && n % kHashEvery == 0) s.current.hashes.push_back(StateHash());
    bool over = false;
    s.last = CurrentOutcome(s.coinsAtStart, n, over);
    s.current.steps.push_back(f);
    // The step limit closes a very long attempt the same way as a real end, keeping kMaxSteps
    // steps after the last is dropped.
    if (over || n >= kMaxSteps) FinishRecording();
}

void Finish(PlaybackState& p) {
    p.finished = true;
    if (Playback::quitWhenFinished)
        if (engine::Application* app = engine::Application::current()) app->RequestQuit();
}

bool PlaybackStep(Input::FrameState& f) {
    PlaybackState& p = Play();
    if (p.finished) return false;
    if (!p.started) {
        // Calls before the level begins are counted: 1200 are allowed, and the next one sets the
        // failure text and ends the playback.
        if (++p.waited > Playback::kMaxStartSteps) {
            p.failure = fmt::format("level {} did not begin", p.replay.level);
            Finish(p);
        }
        return false;
    }
    const Replay& r = p.replay;
    const long long n = p.step;
    if (n > 0 && n % kHashEvery == 0) {
        // The reverse of how RecordStep appends: n = kHashEvery reads index 0, twice that reads
        // index 1.
        const auto i = static_cast<std::size_t>(n / kHashEvery - 1);
        // A checksum missing from the recording counts as a difference too. Playback goes on after
        // one, and later differences do not move the reported step.
        if (p.diverged < 0 && (i >= r.hashes.size() || r.hashes[i] != StateHash())) p.diverged = n;
    }
    // This comes after the checksum test because a recording whose length is a multiple of
    // kHashEvery has a checksum for its final state as well.
    if (n >= static_cast<long long>(r.steps.size())) {
        bool over = false;
        p.outcome = CurrentOutcome(p.coinsAtStart, n, over);
        const Outcome& want = r.outcome;
        // The step count is left out: the re-run always gets here after exactly as many steps as
        // the recording holds.
        const bool same = p.outcome.won == want.won && p.outcome.score == want.score &&
                          p.outcome.coins == want.coins && p.outcome.continues == want.continues;
        if (p.diverged < 0 && !same) p.diverged = n;
        Finish(p);
        return false;
    }
    f = r.steps[static_cast<std::size_t>(n)];
    ++p.step;
    return true;
}

void OnAttemptStart() {
    PlaybackState& p = Play();
    // The cosmetic touches (idle wobble) restart with the level's stream too: what the
    // menus drew before must not show in the level.
    const auto restartCosmetic = [] { engine::Random::Cosmetic().Seed(engine::Random::Level().position().seed ^ 0x9e3779b9u); };
    if (p.active) {
        if (p.started) return;  // a second start inside a replay is the recording's own restart
        // The level starts where the recorded one did: its stream, the clocks' phase.
        engine::Random::Seed(p.replay.seed);
        engine::Random::BeginLevel(p.replay.level, p.replay.attempt);
        RestoreTiming(p.replay.timing);
        restartCosmetic();
        p.coinsAtStart = links::Coin();
        p.started = true;
        return;
    }
    if (!Rec().installed) return;
    // A bound attempt draws from its own seed's level stream, as its playback will.
    // Its nonce comes from the run's seed, the level and the attempt: one per attempt, and a run
    // given its seed (tests, bots) plays the same again under the same key.
    const int level = links::Level(), attempt = LoadMap::Attempts(level);
    // For seed 0x1a2b, level 5 and attempt 2 the nonce is 00001a2b0000000500000002. The fixed
    // width keeps neighbouring numbers from running together.
    const std::optional<Binding> bound =
        Recorder::bindAttempt
            ? Recorder::bindAttempt(fmt::format("{:08x}{:08x}{:08x}", engine::Random::seed(),
                                                static_cast<unsigned>(level), static_cast<unsigned>(attempt)))
            : std::nullopt;
    // Must come before restartCosmetic, which reads the level stream's seed.
    if (bound)
        engine::Random::Level().Seed(
            engine::Random::StreamSeed(bound->seed, engine::Random::Stream::Level, level, attempt));
    restartCosmetic();
    BeginRecording(bound);
}

}  // namespace

bool AttemptOver(Outcome& o) {
    const GamePlayManager* gpm = GamePlayManager::Instance();
    // The fields are filled before any return, so the caller gets an outcome whether or not the
    // attempt is over; without a manager they are zero and not won.
    o.score = gpm ? gpm->score : 0;
    o.continues = gpm ? gpm->continuesUsed : 0;
    o.won = gpm && gpm->levelWon();
    if (GameManager::scene != Scene::GAMEPLAY || !gpm) return true;
    if (GamePlayManager::state == StateGame::GAMEOVER) return true;
    return std::string_view(gpm->OpenPanel()) == "victory";
}

void InstallHooks() {
    LoadMap::onAttemptStart = OnAttemptStart;
    // The observer stays in place during playback, so the test keeps a replay from being recorded
    // again.
    Input::SetFrameObserver([](const Input::FrameState& f) {
        if (!Play().active) RecordStep(f);
    });
}

void Recorder::Install(const std::string& dir) {
    Rec().dir = dir;
    Rec().installed = true;
}
void Recorder::Uninstall() {
    // An attempt still running is written out, up to the last step before the one that was under
    // way.
    FinishRecording();
    Rec().installed = false;
}
bool Recorder::installed() { return Rec().installed; }
const std::string& Recorder::dir() { return Rec().dir; }

std::string Recorder::BestFile(int level, bool endless) {
    return (fs::path(Rec().dir) / fmt::format("best-{}-{}.vxr", endless ? "endless" : "level", level)).string();
}

std::string Recorder::LastFile() { return Rec().lastFile; }

std::vector<std::string> Recorder::RecentFiles() {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(Rec().dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("recent-", 0) == 0 && it->path().extension() == ".vxr") out.push_back(it->path().string());
    }
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        // By the sequence at the end of the name within a run, by time across runs.
        return fs::path(a).filename().string() < fs::path(b).filename().string();
    });
    return out;
}

bool Recorder::Load(const std::string& file, Replay& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    if (Read(bytes, out, error)) return true;
    std::error_code ec;
    // Moving the file out of its name means the next read does not meet the same damage again.
    fs::rename(file, file + ".damaged", ec);
    spdlog::warn("replay: {} is damaged ({}); set aside as {}.damaged", file, error, file);
    return false;
}

void Playback::Start(Replay r) {
    PlaybackState& p = Play();
    // A fresh state clears the step count, divergence and failure of any earlier playback. The
    // level begins later, through OnAttemptStart.
    p = PlaybackState{};
    p.replay = std::move(r);
    p.active = true;
    Input::SetFrameSource(PlaybackStep);
}
void Playback::Stop() {
    // This also discards outcome, divergence and failure, so read them before stopping.
    Play() = PlaybackState{};
    quitWhenFinished = false;
    Input::SetFrameSource(nullptr);
}
bool Playback::active() { return Play().active; }
bool Playback::started() { return Play().started; }
bool Playback::finished() { return Play().finished; }
long long Playback::step() { return Play().step; }
long long Playback::divergedAt() { return Play().diverged; }
const Outcome& Playback::outcome() { return Play().outcome; }
const Replay& Playback::replay() { return Play().replay; }
const std::string& Playback::failure() { return Play().failure; }

}  // namespace game::replay
