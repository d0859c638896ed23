// Shared set-up of the data store tests: an in-memory store, a fixed clock and zone, the
// project's assets, and the purchase hooks recorded.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "data/DataManager.h"
#include "data/Money.h"
#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"

namespace vexar_test {

// What the data store told its purchase hooks: {"upgrade", new level} or {"ship", ship}.
using Told = std::vector<std::pair<std::string, int>>;

// Sets TZ for the life of the object and restores the previous zone.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = getenv("TZ")) old_ = old, hadOld_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string old_;
    bool hadOld_ = false;
};

// A "Game"-like scene holding the data store; Restart is a new
// program start on the same store and clock.
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
        engine::Clock::SetNow("2027-01-05T09:30:00");
        game::Money::Reset();
        told.clear();
        game::DataManager::onUpgradeBought = [this](int level) { told.emplace_back("upgrade", level); };
        game::DataManager::onShipBought = [this](int ship) { told.emplace_back("ship", ship); };
    }
    void TearDown() override {
        scene.reset();
        game::DataManager::onUpgradeBought = nullptr;
        game::DataManager::onShipBought = nullptr;
        game::Money::Reset();
        engine::Clock::Reset();
    }

    engine::PlayerPrefs& prefs() { return engine::Prefs::Get(); }

    game::DataManager* Start() {
        scene.reset();
        scene = std::make_unique<engine::Scene>("Game");
        auto* managers = scene->CreateObject("Managers");
        dm = managers->AddComponent<game::DataManager>();
        scene->Begin();
        return dm;
    }
    // A later program start on another local day/time.
    game::DataManager* RestartAt(const char* localTime) {
        EXPECT_TRUE(engine::Clock::SetNow(localTime));
        return Start();
    }

    std::string Stored(const char* key) { return prefs().GetString(key); }
    nlohmann::ordered_json StoredJson(const char* key) { return nlohmann::ordered_json::parse(Stored(key)); }

    std::unique_ptr<engine::Scene> scene;
    game::DataManager* dm = nullptr;
    Told told;
};

}  // namespace vexar_test
