#include "engine/app/Application.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/app/DataDirLock.h"
#include "engine/app/EngineServices.h"
#include "engine/app/Languages.h"
#include "engine/app/ScreenshotTarget.h"
#include "engine/app/StartErrors.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UiNavigator.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Set by SIGTERM or SIGINT in a headless frame run; the loop ends after the frame in progress.
volatile std::sig_atomic_t g_stopRequested = 0;
extern "C" void RequestStop(int) { g_stopRequested = 1; }
Application* g_app = nullptr;
constexpr float kFrame = 1.f / 60.f;

// Writes and removes a probe file; returns an error text when the directory is not writable.
std::string CheckWritable(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create data directory " + dir.string() + ": " + ec.message();
    fs::path probe = dir / ".write-test";
    {
        std::ofstream f(probe);
        if (!f) return "data directory " + dir.string() + " is not writable";
        f << "ok";
        if (!f) return "data directory " + dir.string() + " is not writable";
    }
    fs::remove(probe, ec);
    return {};
}
}  // namespace

Application::Application(AppOptions options) : options_(std::move(options)) { g_app = this; }

Application::~Application() {
    if (renderer_) SaveWindowSettings();
    scene_.reset();
    Input::CloseGamepads();
    AudioListener::SetSuspended(false);
    services::ShutdownAudio();
    Resources::ClearCache();
    Font::ShutdownAll();  // while the TTF library and the renderer owning their textures still live
    renderer_.reset();
    services::ShutdownPrefs();
    if (sdlReady_) {
        if (TTF_WasInit()) TTF_Quit();
        SDL_Quit();
    }
    if (g_app == this) g_app = nullptr;
}

Application* Application::current() { return g_app; }

bool Application::SetUp(int& exitCode) {
    Log::Init(true);
    Log::SetLevel(options_.logLevel);
    // A window run is started from the desktop, where nobody reads standard error.
    if (!options_.headless) {
        if (const auto file = Log::DefaultFile(); !file.empty()) {
            if (std::string err = Log::OpenFile(file); !err.empty()) spdlog::warn("{}", err);
        }
    }
    // Assets
    fs::path assets = options_.assets.empty() ? Resources::FindDefaultRoot(options_.argv0.c_str()) : fs::path(options_.assets);
    if (assets.empty() || !fs::is_directory(assets)) {
        ReportStartError(options_, "assets folder not found" +
                                       (options_.assets.empty() ? std::string(" next to the program (give one with --assets DIR)")
                                                                : ": " + options_.assets));
        exitCode = 2;
        return false;
    }
    Resources::SetRoot(assets);
    if (!options_.buildRasterCache.empty()) {
        std::vector<std::string> faults;
        const int made = Resources::BuildSpriteCache(options_.buildRasterCache, 1.f, &faults);
        for (const std::string& f : faults) std::cerr << "vexar-raid: --build-raster-cache: " << f << "\n";
        std::cout << "vexar-raid: " << made << " sprites rasterised into " << options_.buildRasterCache << "\n";
        exitCode = faults.empty() ? 0 : 1;
        return false;
    }
    if (options_.validateAssets) {
        exitCode = validator_ ? validator_() : 0;
        return false;
    }
    for (auto& check : startChecks_) {
        if (std::string err = check(); !err.empty()) {
            std::cerr << "vexar-raid: " << err << "\n";
            exitCode = 2;
            return false;
        }
    }
    spdlog::info("assets: {}", assets.string());
    // Clock and random
    if (!options_.now.empty()) {
        std::string err;
        if (!Clock::SetNow(options_.now, &err)) {
            std::cerr << "vexar-raid: --now: " << err << "\n";
            exitCode = 2;
            return false;
        }
    }
    Random::Seed(options_.seed ? *options_.seed : Random::SeedFromClock());

    // SDL
    if (options_.headless) {
        // Headless runs pump no events, so SDL's own handlers would swallow a termination request;
        // the frame loop watches for it itself, and an automation session keeps the default action.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (!options_.automation) {
            std::signal(SIGTERM, RequestStop);
            std::signal(SIGINT, RequestStop);
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    } else {
        // The game reads no typed text, so X's table of compose sequences (thousands of lines,
        // parsed twice while the display opens) would only slow the start. A user's own stays.
        SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
    }
    Uint32 flags = SDL_INIT_EVENTS | SDL_INIT_TIMER | (options_.headless ? 0u : SDL_INIT_GAMECONTROLLER) |
                   (options_.headless || options_.mute ? 0u : SDL_INIT_AUDIO);
    if (SDL_Init(flags) != 0) {
        ReportStartError(options_, std::string("cannot start SDL: ") + SDL_GetError());
        exitCode = 1;
        return false;
    }
    sdlReady_ = true;
    if (!options_.headless) {
        RefuseInvisibleVideoDrivers();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            spdlog::debug("video: {}", SDL_GetError());
            std::cerr << "vexar-raid: " << NoDisplayMessage() << "\n";
            exitCode = 1;
            return false;
        }
    }

    // Data directory and preference store
    if (!options_.dataDir.empty()) {
        dataDir_ = options_.dataDir;
    } else if (std::string dir = platform::DefaultDataDir(); !dir.empty()) {
        dataDir_ = dir;
    } else {
        char* pref = SDL_GetPrefPath("Vexar", "VexarRaid");
        dataDir_ = pref ? pref : "./vexar-data";
        SDL_free(pref);
    }
    if (!options_.screenshot.empty()) {
        if (std::string err = ScreenshotTarget::Error(options_.screenshot, dataDir_, ScreenshotTarget::Existing::Replace,
                                                      "--screenshot");
            !err.empty()) {
            std::cerr << "vexar-raid: " << err << "\n";
            exitCode = 2;
            return false;
        }
    }
    {
        std::string err;
        dataLock_ = DataDirLock::Take(dataDir_, &err);
        if (!dataLock_) {
            ReportStartError(options_, err);
            exitCode = 2;
            return false;
        }
    }
    homeDataDir_ = dataDir_;
    if (std::string err = CheckWritable(dataDir_); !err.empty()) {
        ReportStartError(options_, err);
        exitCode = 2;
        return false;
    }
    if (std::string err = services::OpenPrefs((fs::path(dataDir_) / "prefs.db").string()); !err.empty()) {
        ReportStartError(options_, err);
        exitCode = 2;
        return false;
    }
    // The language: the player's choice, else the system's. A build tree keeps the compiled
    // catalogues beside the program; an installed game keeps them with its assets.
    {
        std::error_code ec;
        if (fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec) Languages::AddCatalogueDir(self.parent_path() / "Locale");
        std::string err;
        if (!Languages::Use(Languages::Preferred(), &err)) spdlog::warn("language: {}; the texts stay English", err);
    }

    // Window settings, renderer and audio
    {
        std::string warning;
        windowSettingsFile_ = (fs::path(dataDir_) / WindowSettings::kFileName).string();
        window_ = windowSaved_ = WindowSettings::Load(windowSettingsFile_, &warning);
        if (!warning.empty()) spdlog::warn("{}", warning);
        // --fullscreen / --windowed choose as F11 would: kept for the next start.
        if (options_.fullscreen) window_.fullscreen = *options_.fullscreen;
    }
    if (options_.headless && options_.offscreenWindow) {
        Renderer::WindowOptions wo;
        wo.vsync = false;
        wo.backend = Renderer::Backend::Software;
        renderer_ = Renderer::CreateWindowed(wo);
    } else if (options_.headless) {
        renderer_ = Renderer::CreateOffscreen();
    } else {
        Renderer::WindowOptions wo;
        wo.width = window_.width;
        wo.height = window_.height;
        // Where the platform sizes the window (the browser's page), the canvas is letterboxed in it.
        if (const auto size = platform::WindowSize()) {
            std::tie(wo.width, wo.height) = *size;
            wo.keepAspect = false;
        }
        wo.backend = options_.renderer == "gpu"        ? Renderer::Backend::Gpu
                     : options_.renderer == "software" ? Renderer::Backend::Software
                                                       : Renderer::Backend::Auto;
        wo.iconSvg = iconSvg_;
        renderer_ = Renderer::CreateWindowed(wo);
        if (renderer_) spdlog::info("render: {} renderer", renderer_->backendName());
        if (renderer_ && window_.fullscreen &&
            SDL_SetWindowFullscreen(renderer_->window(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            spdlog::warn("window: cannot go full screen: {}", SDL_GetError());
    }
    if (!renderer_) {
        ReportStartError(options_, std::string("cannot create the ") +
                                       (options_.headless ? "offscreen renderer" : "window") + ": " + SDL_GetError());
        exitCode = 1;
        return false;
    }
    Renderer::SetCurrent(renderer_.get());
    float raster = 1.f;
    if (renderer_->window()) {
        // Sprites are rasterised once: at the size full screen would show them, so that going full
        // screen later stays sharp.
        raster = std::max(1.f, renderer_->outputScale());
        SDL_DisplayMode mode;
        int w = 0, h = 0;
        SDL_GetWindowSize(renderer_->window(), &w, &h);
        const int display = SDL_GetWindowDisplayIndex(renderer_->window());
        if (w > 0 && h > 0 && display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0) {
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(renderer_->sdl(), &ow, &oh);
            const float pixelsPerPoint = ow / static_cast<float>(w);
            const float full = std::min(mode.w / float(Renderer::kCanvasWidth), mode.h / float(Renderer::kCanvasHeight));
            raster = std::max(raster, std::min(4.f, full * std::max(1.f, pixelsPerPoint)));
        }
    }
    Resources::SetRasterScale(raster);
    Resources::SetSpriteCacheDir(Resources::DefaultSpriteCacheDir());
    Resources::SetShippedSpriteCacheDir(Resources::FindShippedSpriteCache(options_.argv0.c_str()));
    if (options_.mute && !options_.headless) spdlog::info("audio: muted (--mute): no sound device opened");
    services::InitAudio(options_.headless || options_.mute);
    RegisterOps();
    return true;
}

void Application::StartScene() {
    scene_.reset();
    Time::Reset();
    services::ResetInput();
    scene_ = std::make_unique<Scene>("Game");
    services::PrepareScene(*scene_);
    if (builder_) builder_(*scene_);
    scene_->Begin();
    for (auto& hook : startHooks_) hook(*scene_);
    TrimHeap();
}

void Application::TrimHeap() {
    trimmedAtUpload_ = Texture::uploadedBytes();
#if defined(__GLIBC__)
    // Rasterising and uploading sprites leaves large freed buffers in the heap; give them back.
    malloc_trim(0);
#endif
}

void Application::Restart() { StartScene(); }

std::string Application::Restart(const Rebuild& rebuild) {
    scene_.reset();  // its last writes land where it ran
    std::string error;
    if (!rebuild.dataDir.empty() && rebuild.dataDir != dataDir_) {
        error = UseDataDir(rebuild.dataDir);
        if (!error.empty()) spdlog::warn("data folder: {}", error);
    }
    if (error.empty() && rebuild.beforeBuild) rebuild.beforeBuild();
    std::vector<std::function<void(Scene&)>> hooks;
    hooks.swap(startHooks_);
    if (error.empty() && rebuild.hook) startHooks_.push_back(rebuild.hook);
    StartScene();
    startHooks_.swap(hooks);
    return error;
}

std::string Application::UseDataDir(const std::string& dir) {
    PlayerPrefs& current = Prefs::Get();
    if (dataDir_ == homeDataDir_) {
        current.Service();
        if (current.PendingWrites() > 0)
            return "the data in " + dataDir_ + " is not all stored yet (" + current.SaveError() + ")";
    }
    if (std::string err = CheckWritable(dir); !err.empty()) return err;
    if (std::string err = services::OpenPrefs((fs::path(dir) / "prefs.db").string()); !err.empty()) return err;
    dataDir_ = dir;
    return {};
}

void Application::StepFrame(float dt, bool draw) {
    if (!options_.headless) PumpEvents();
    Step(dt, draw);
}

void Application::Step(float dt, bool draw) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    while (!betweenFrames_.empty()) {
        std::vector<std::function<void()>> tasks;
        tasks.swap(betweenFrames_);
        for (auto& task : tasks) task();
    }
    services::BeginInputFrame();
    scene_->Frame(dt);
    WindowFrame();  // reads the frame's input edges, so after the frame has claimed them
    Clock::Tick(static_cast<double>(std::min(dt, Time::kMaxFrame)));
    if (draw) Draw();
    scene_->EndFrame();
    if (draw && !options_.noDraw) {
        // What is handed out but not shown yet is rasterised in the frame's spare time.
        const double spent = 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                             static_cast<double>(SDL_GetPerformanceFrequency());
        if (spent < kAheadFrameMs) Resources::RasteriseAhead(std::min(kAheadBudgetMs, kAheadFrameMs - spent));
    }
    // A frame that built a screen or a level uploaded many pixels; the buffers they came from
    // go back to the system then, and steady frames never trim.
    if (Texture::uploadedBytes() - trimmedAtUpload_ > kTrimAfterUploadBytes) TrimHeap();
}

void Application::Draw() {
    if (options_.noDraw) return;
    if (options_.headless && !options_.offscreenWindow) {
        renderer_->Render(scene_.get());
        drewChange_ = true;
        return;
    }
    // A frame identical to the one on screen is neither drawn nor presented.
    drewChange_ = renderer_->RenderChanged(scene_.get());
    if (drewChange_) {
        renderer_->Present();
        ++presented_;
    }
}

void Application::WindowFrame() {
    if (Input::GetKeyDown(KeyCode::Fullscreen)) SetFullscreen(!window_.fullscreen);
    if (Input::appDeactivated()) {
        AudioListener::SetSuspended(true);
        SaveWindowSettings();
    } else if (Input::appActivated()) {
        AudioListener::SetSuspended(false);
    }
}

void Application::SetFullscreen(bool on) {
    if (SDL_Window* w = renderer_ ? renderer_->window() : nullptr) {
        if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            spdlog::warn("window: cannot {} full screen: {}", on ? "go" : "leave", SDL_GetError());
            return;
        }
    }
    window_.fullscreen = on;
    SaveWindowSettings();
}

void Application::SaveWindowSettings() {
    if (window_ == windowSaved_ || windowSettingsFile_.empty()) return;
    std::string error;
    if (!window_.Save(windowSettingsFile_, &error)) {
        spdlog::warn("window settings: {}", error);
        return;
    }
    windowSaved_ = window_;
}

void Application::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer_->window() &&
            e.window.windowID == SDL_GetWindowID(renderer_->window())) {
            // The size of the window as a window (not full screen or maximised) is what comes back.
            const Uint32 f = SDL_GetWindowFlags(renderer_->window());
            if (!(f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED))) {
                window_.width = std::clamp(e.window.data1, WindowSettings::kMinWidth, WindowSettings::kMaxSide);
                window_.height = std::clamp(e.window.data2, WindowSettings::kMinHeight, WindowSettings::kMaxSide);
            }
        }
        renderer_->HandleEvent(e);
        if (eventFilter_ && eventFilter_(e)) continue;
        services::HandleInputEvent(e, renderer_->camera());
    }
}

int Application::Run() {
    int exitCode = 0;
    if (!SetUp(exitCode)) return exitCode;
    StartScene();
    int rc = options_.automation ? RunAutomation() : RunLoop();
    if (!options_.screenshot.empty() && !WriteScreenshot(options_.screenshot) && rc == 0) rc = 1;
    return rc;
}

bool Application::WriteScreenshot(const std::string& file) {
    // Written beside the target and renamed over it, so an existing name is replaced as a whole
    // and never written into (a second link to another file keeps that file's bytes).
    const fs::path target(file);
    const fs::path tmp = target.parent_path() / ("." + target.filename().string() + ".part.png");
    renderer_->Render(scene_.get());
    std::error_code ec;
    fs::remove(tmp, ec);  // a leftover, or a link planted under that name
    if (renderer_->SaveScreenshot(tmp.string())) {
        fs::rename(tmp, target, ec);
        if (!ec) return true;
    }
    fs::remove(tmp, ec);
    std::cerr << "vexar-raid: cannot write screenshot " << file << "\n";
    return false;
}

int Application::RunLoop() {
    if (!options_.headless) return RunWindowLoop();
    const long long maxFrames = options_.frames ? *options_.frames : -1;
    const double maxSeconds = options_.seconds ? *options_.seconds : -1.0;
    long long frames = 0;
    while (!quit_ && !g_stopRequested) {
        if (maxFrames >= 0 && frames >= maxFrames) break;
        if (maxSeconds >= 0 && frames * static_cast<double>(kFrame) >= maxSeconds - 1e-9) break;
        // Headless frames are drawn only when something will look at them.
        StepFrame(kFrame, options_.offscreenWindow);
        ++frames;
    }
    return 0;
}

int Application::RunWindowLoop() {
    using Clock = std::chrono::steady_clock;
    const long long maxFrames = options_.frames ? *options_.frames : -1;
    const double maxSeconds = options_.seconds ? *options_.seconds : -1.0;
    // At rest (nothing on screen changed for a while) the loop wakes for input or at this rate,
    // so that timers still run and the next change shows within a tenth of a second.
    constexpr int kRestWakeMs = 100;
    constexpr int kRestAfterFrames = 15;
    constexpr int kMaxFps = 60;  // also when the driver does not wait for the display
    // The game advances in steps of exactly kFrame, as many as the time since the last display
    // frame holds; a machine too slow for that runs at most this many a frame (more than a rest
    // wake needs) and the game slows down instead of taking longer steps.
    constexpr int kMaxStepsPerFrame = 8;
    constexpr double kSnap = 0.001;
    auto last = Clock::now();
    long long steps = 0;
    double owed = 0.0;  // real time not yet simulated
    int unchanged = 0;
    platform::RunFrames([&, this] {
        if (quit_) return false;
        if (maxFrames >= 0 && steps >= maxFrames) return false;
        if (maxSeconds >= 0 && steps * static_cast<double>(kFrame) >= maxSeconds - 1e-9) return false;
        const auto start = Clock::now();
        double elapsed = std::chrono::duration<double>(start - last).count();
        last = start;
        // A frame time within a hair of a whole number of steps counts as that: the timer's jitter
        // around the display's refresh would otherwise alternate frames of no step and two.
        const double whole = std::round(elapsed / kFrame);
        if (whole >= 1.0 && std::abs(elapsed - whole * kFrame) < kSnap) elapsed = whole * kFrame;
        const int pace = pace_ ? std::clamp(pace_(), 0, kMaxStepsPerFrame) : 1;
        owed += elapsed * pace;
        owed = std::min(owed, kMaxStepsPerFrame * static_cast<double>(kFrame));
        // The first frame (and --frames runs) step at once rather than wait for time to pass.
        if ((steps == 0 || maxFrames >= 0) && pace > 0) owed = std::max(owed, static_cast<double>(kFrame));
        const Uint32 flags = renderer_->window() ? SDL_GetWindowFlags(renderer_->window()) : 0u;
        const bool hidden = (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
        PumpEvents();
        int n = 0;
        while (owed >= kFrame - 1e-6 && !quit_ && (maxFrames < 0 || steps < maxFrames)) {
            owed -= kFrame;
            ++n;
            ++steps;
            // Only the last step of a display frame is drawn.
            const bool lastStep = owed < kFrame - 1e-6 || (maxFrames >= 0 && steps >= maxFrames);
            Step(kFrame, lastStep && !hidden);
        }
        if (n == 0 && pace == 0 && !hidden) Draw();  // held: the picture still shows what changes on it
        if (n > 0) unchanged = (hidden || !drewChange_) ? unchanged + 1 : 0;
        // The browser paces the frames itself.
        if constexpr (platform::kBrowser) return !quit_;
        int fps = frameRateCap_ ? frameRateCap_() : 0;
        if (fps <= 0 || fps > kMaxFps) fps = kMaxFps;
        double period = 1.0 / fps;
        if (unchanged > kRestAfterFrames) period = kRestWakeMs / 1000.0;
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        // Rounded up, so that a frame's wait reaches the next step rather than stop just short of it.
        const int waitMs = static_cast<int>(std::ceil((period - spent) * 1000.0));
        // Input ends the wait at once (the event stays queued for the next frame).
        if (waitMs > 0) SDL_WaitEventTimeout(nullptr, waitMs);
        if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) unchanged = 0;
        return true;
    });
    return 0;
}

void Application::PageHidden(bool hidden) {
    // The page stops getting frames while hidden: the pause and the write-through happen now.
    Input::InjectMinimized(hidden);
    if (hidden && scene_ && renderer_) StepFrame(kFrame, false);
    platform::FlushStorage();
}

int Application::RunAutomation() {
    std::string line;
    bool tooLong = false;
    while (!quit_ && Automation::ReadLine(std::cin, line, tooLong)) {
        if (tooLong) {
            std::cout << Automation::TooLongAnswer() << std::endl;
            continue;
        }
        std::cout << automation_.HandleLine(line) << std::endl;
    }
    return 0;
}

nlohmann::json Application::State() const {
    nlohmann::json s{{"frame", Time::frameCount}, {"time", Time::time}, {"timeScale", Time::timeScale}};
    s["window"] = {{"active", Input::appActive()},
                   {"fullscreen", window_.fullscreen},
                   {"width", window_.width},
                   {"height", window_.height},
                   {"gamepads", Input::gamepadCount()},
                   {"renderer", renderer_ ? renderer_->backendName() : std::string()},
                   {"drawCalls", renderer_ ? renderer_->drawCallCount() : 0}};
    if (renderer_) {
        const Renderer::DrawArea area = renderer_->drawArea();
        s["window"]["drawArea"] = {{"opaque", area.opaque}, {"blended", area.blended}};
    }
    s["audioSuspended"] = AudioListener::suspended();
    s["audioDevice"] = Audio::deviceOpen();
    // The levels sound is played at (0..1), as the back end is given them.
    const AudioMix mix = AudioListener::mix();
    s["audioMix"] = {{"master", mix.master}, {"music", mix.music}, {"effects", mix.effects}};
    const UiNavigator* nav = scene_ ? scene_->GetSystem<UiNavigator>() : nullptr;
    s["focus"] = nav && nav->ringVisible() ? nlohmann::json(nav->focused()->path()) : nlohmann::json(nullptr);
    for (auto& w : stateWriters_) w(s);
    return s;
}

}  // namespace engine

// Called by the browser page's script on visibilitychange and pagehide.
extern "C" void vexar_web_visibility(int hidden) {
    if (engine::Application* app = engine::Application::current()) app->PageHidden(hidden != 0);
}

// Read-only questions from the browser page's test, as automation lines: `state`, `ui`, and
// `point` (`x`, `y` canvas px to page px). The browser build takes no other automation.
extern "C" const char* vexar_web_inspect(const char* line) {
    static std::string text;
    engine::Application* app = engine::Application::current();
    const nlohmann::json q = nlohmann::json::parse(line ? line : "", nullptr, false);
    const std::string op = q.is_object() && q.contains("op") && q["op"].is_string() ? q["op"].get<std::string>() : "";
    if (!app || !app->scene() || !app->renderer()) {
        text = R"({"ok":false,"error":"not started"})";
    } else if (op == "point" && q.value("x", nlohmann::json()).is_number() && q.value("y", nlohmann::json()).is_number()) {
        const glm::vec2 p = app->renderer()->camera().CanvasToScreen({q["x"].get<float>(), q["y"].get<float>()});
        text = nlohmann::json{{"ok", true}, {"x", p.x}, {"y", p.y}}.dump();
    } else if (op == "state" || op == "ui") {
        text = app->automation().HandleLine(line);
    } else {
        text = R"({"ok":false,"error":"only state, ui and point are answered here"})";
    }
    return text.c_str();
}
