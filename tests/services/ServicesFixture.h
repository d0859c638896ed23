/*
 * Gives service tests a running ToolManager with house ads and a remote configuration read from a
 * temporary file. StartAds fixes the clock and registers both providers before it creates the
 * manager and begins the scene, and a test must call it before using ads, scene or tm. Run then
 * moves scene, platform and clock together, and Requests reads back what was asked of the ads.
 * TearDown destroys the scene before it resets the platform and the clock.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "platform/HouseAds.h"
#include "platform/LocalRemoteConfig.h"
#include "platform/Platform.h"
#include "services/ToolManager.h"

namespace svc {

namespace fs = std::filesystem;

struct TempDir {
    // The process id and a random number keep test programs that run side by side out of each
    // other's directories.
    fs::path path = fs::temp_directory_path() /
                    ("vexar-services-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() {
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return path / name;
    }
};

// A scene with the ad manager on the house network and a local remote configuration file.
struct ToolFixture : ::testing::Test {
    TempDir dir;
    std::shared_ptr<platform::HouseAds> ads;
    std::unique_ptr<engine::Scene> scene;
    game::ToolManager* tm = nullptr;

    // remoteJson empty: no file.
    void StartAds(platform::AdFill fill = {}, const std::string& remoteJson = "",
                  game::GameSetting setting = game::GameSetting::Shipped()) {
        engine::Clock::SetNow("2027-01-05T09:30:00");
        ads = std::make_shared<platform::HouseAds>(fill);
        platform::Platform::SetAds(ads);
        // Without text the path still names a file in the fresh directory, but none is written
        // there.
        const fs::path file = remoteJson.empty() ? dir.path / "remote_config.json" : dir.Write("remote_config.json", remoteJson);
        platform::Platform::SetRemoteConfig(std::make_shared<platform::LocalRemoteConfig>(file));
        scene = std::make_unique<engine::Scene>("Game");
        tm = scene->CreateObject("ToolManager")->AddComponent<game::ToolManager>();
        tm->gameSetting = setting;
        scene->Begin();
        Run(2.0);
    }
    void TearDown() override {
        scene.reset();
        platform::Platform::Reset();
        engine::Clock::Reset();
    }
    // Frames of 1/60 s: the scene, the platform's deliveries and the clock.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product such as 41.9999 still gives 42
        // frames.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
            scene->Step(1.f / 60.f);
            platform::Platform::Tick(1.0 / 60.0);
            engine::Clock::Advance(1.0 / 60.0);
        }
    }
    std::vector<std::string> Requests(platform::AdKind kind) const {
        std::vector<std::string> out;
        for (const auto& r : ads->requests())
            if (r.kind == kind) out.push_back(r.unitId);
        return out;
    }
};

}  // namespace svc
