#pragma once
#include <SDL2/SDL_events.h>

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/app/AppOptions.h"
#include "engine/app/Automation.h"
#include "engine/app/WindowSettings.h"

namespace engine {

class Scene;
class Renderer;
class DataDirLock;

// The program: window or headless loop, services set-up, the automation driver.
class Application {
public:
    using SceneBuilder = std::function<void(Scene&)>;
    using StateWriter = std::function<void(nlohmann::json&)>;
    using Validator = std::function<int()>;  // returns the exit status

    explicit Application(AppOptions options);
    ~Application();

    static Application* current();
    const AppOptions& options() const { return options_; }

    void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
    void AddStateWriter(StateWriter writer) { stateWriters_.push_back(std::move(writer)); }
    void SetValidator(Validator v) { validator_ = std::move(v); }
    // Runs after the scene is built and woken (e.g. --play-level).
    void AddStartHook(std::function<void(Scene&)> hook) { startHooks_.push_back(std::move(hook)); }
    // Runs once the assets folder is known; a non-empty answer is an option error (exit status 2).
    void AddStartCheck(std::function<std::string()> check) { startChecks_.push_back(std::move(check)); }
    // The window's icon, as SVG text (a window opened later shows it).
    void SetWindowIcon(std::string svg) { iconSvg_ = std::move(svg); }
    Automation& automation() { return automation_; }
    // Most frames a second the window draws (0: every display refresh); asked once a frame, so
    // menus can idle at a low rate while play keeps full speed. Headless runs ignore it.
    void SetFrameRateCap(std::function<int()> cap) { frameRateCap_ = std::move(cap); }
    // How many game steps the window runs per 1/60 s of real time (0: none, the picture held);
    // asked once a frame. Unset: 1.
    void SetPace(std::function<int()> pace) { pace_ = std::move(pace); }
    // Sees each window event first; true keeps it from the game's input.
    void SetEventFilter(std::function<bool(const SDL_Event&)> filter) { eventFilter_ = std::move(filter); }

    Scene* scene() const { return scene_.get(); }
    // Frames drawn and presented to the window so far (a frame like the one shown is neither).
    unsigned long long presentedFrames() const { return presented_; }
    Renderer* renderer() const { return renderer_.get(); }
    const std::string& dataDir() const { return dataDir_; }

    int Run();
    void RequestQuit() { quit_ = true; }

    // One frame of 1/60 s (or `dt`): input, scene frame, render when drawing, end of frame.
    void StepFrame(float dt, bool draw);
    nlohmann::json State() const;
    void Restart();
    // Builds the scene again with `hook` in place of the start hooks (a scene started for a
    // purpose of its own, and the return from it). `beforeBuild` runs once the old scene is gone
    // and before the new one is built (what the old one must not see change). With `dataDir`, the
    // preference store, and every service the new scene builds, move to that folder, so neither
    // scene can write into the other's data; the window's settings stay in the folder the program
    // started with, which is left only once every write to it is stored. Empty on success, else
    // why the folder was not changed (the scene is rebuilt on the old one, without `hook`).
    struct Rebuild {
        std::function<void(Scene&)> hook;
        std::string dataDir;
        std::function<void()> beforeBuild;
    };
    std::string Restart(const Rebuild& rebuild);
    // Runs `task` before the next frame begins, outside any frame of the scene (a click that
    // rebuilds the scene it belongs to).
    void RunBetweenFrames(std::function<void()> task) { betweenFrames_.push_back(std::move(task)); }

    // Full screen (desktop resolution, the canvas letterboxed) or the window; remembered in the
    // window settings file. Headless runs keep and store the choice without a window.
    void SetFullscreen(bool on);
    bool fullscreen() const { return window_.fullscreen; }
    // The browser's page was hidden or shown again: hidden pauses play as focus loss does and
    // writes the player's files through.
    void PageHidden(bool hidden);
    const WindowSettings& windowSettings() const { return window_; }

private:
    bool SetUp(int& exitCode);
    void StartScene();
    void TrimHeap();
    // Moves the preference store to `dir` (no scene may be running); empty on success, else why.
    std::string UseDataDir(const std::string& dir);
    void RegisterOps();
    int RunLoop();
    int RunAutomation();
    void PumpEvents();
    void Draw();
    // Window chores of a frame: the full-screen key, focus changes muting the sound.
    void WindowFrame();
    void SaveWindowSettings();
    // The --screenshot picture of the last frame; false (said on stderr) when it cannot be written.
    bool WriteScreenshot(const std::string& file);
    int RunWindowLoop();
    // One step of the game without pumping window events.
    void Step(float dt, bool draw);

    // First, so released last: after the scene, the store and every service file are closed.
    std::unique_ptr<DataDirLock> dataLock_;
    AppOptions options_;
    SceneBuilder builder_;
    Validator validator_;
    std::vector<StateWriter> stateWriters_;
    std::vector<std::function<void(Scene&)>> startHooks_;
    std::vector<std::function<std::string()>> startChecks_;
    Automation automation_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Scene> scene_;
    std::string dataDir_;
    std::string homeDataDir_;  // the folder the program started with
    std::string windowSettingsFile_;
    std::vector<std::function<void()>> betweenFrames_;
    std::string iconSvg_;
    WindowSettings window_;
    WindowSettings windowSaved_;
    std::function<int()> frameRateCap_;
    std::function<int()> pace_;
    std::function<bool(const SDL_Event&)> eventFilter_;
    bool drewChange_ = true;  // the last drawn frame differed from the one shown before
    unsigned long long presented_ = 0;
    unsigned long long trimmedAtUpload_ = 0;  // Texture::uploadedBytes() at the last heap trim
    static constexpr unsigned long long kTrimAfterUploadBytes = 4ull << 20;
    // Spare time of a frame spent rasterising ahead: up to this much, in a frame that has taken
    // less than kAheadFrameMs so far.
    static constexpr double kAheadBudgetMs = 8.0;
    static constexpr double kAheadFrameMs = 14.0;
    bool quit_ = false;
    bool sdlReady_ = false;
};

}  // namespace engine
