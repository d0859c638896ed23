#include "shell/Comfort.h"

#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "gameplay/ScreenShake.h"

namespace {

using game::EffectLevel;
using game::PlayerController;

struct ComfortTest : GameplayFixture {};

// The shake and flash setting scales every shake: full as before, reduced to about a third,
// off none at all; a stored value that is not a level counts as full.
TEST_F(ComfortTest, ShakeFollowsTheStoredLevel) {
    struct Case {
        int stored;
        float scale;
    };
    EnterLevel();
    Settle();
    ASSERT_NE(pc->shake, nullptr);
    for (Case c : {Case{0, 1.f}, Case{1, 0.35f}, Case{2, 0.f}, Case{7, 1.f}, Case{-1, 1.f}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        engine::Prefs::Get().SetInt("effects", c.stored);
        const glm::vec2 home = engine::Camera::main().position;
        float most = 0.f;
        pc->shake->Kick(PlayerController::kDieShake, 0.3f);
        for (int f = 0; f < 12; ++f) {
            Run(1.f / 60.f);
            most = std::max(most, glm::length(engine::Camera::main().position - home));
        }
        EXPECT_LE(most, PlayerController::kDieShake * c.scale + 1e-4f);
        if (c.scale > 0.f)
            EXPECT_GT(most, PlayerController::kDieShake * c.scale * 0.2f);
        else
            EXPECT_EQ(most, 0.f);
        Run(1.f);
        EXPECT_EQ(engine::Camera::main().position, home);
    }
}

TEST(Comfort, PressesCycleFullReducedOff) {
    EXPECT_EQ(game::comfort::Next(EffectLevel::Full), EffectLevel::Reduced);
    EXPECT_EQ(game::comfort::Next(EffectLevel::Reduced), EffectLevel::Off);
    EXPECT_EQ(game::comfort::Next(EffectLevel::Off), EffectLevel::Full);
}

// Each stored comfort value reads back as set; one that is out of range or of the wrong type reads
// as the setting's default, with a warning naming the key and the value, and never twice in a row
// for the same damage.
TEST(Comfort, StoredValuesRoundTripAndDamagedOnesFallBackWithAWarning) {
    using game::comfort::Volume;
    auto& prefs = engine::Prefs::Get();
    struct Case {
        const char* key;
        int stored;
        const char* storedText;  // stored as text instead when set
        int music, sound;
        bool outline;
        bool warns;
    };
    const Case cases[] = {
        {"musicVolume", 40, nullptr, 40, 100, false, false},  {"soundVolume", 0, nullptr, 100, 0, false, false},
        {"shotOutline", 1, nullptr, 100, 100, true, false},   {"musicVolume", 101, nullptr, 100, 100, false, true},
        {"soundVolume", -5, nullptr, 100, 100, false, true},  {"musicVolume", 0, "loud", 100, 100, false, true},
        {"shotOutline", 2, nullptr, 100, 100, false, true},
    };
    engine::Log::Init(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.storedText ? c.storedText : std::to_string(c.stored)));
        prefs.DeleteAll();
        engine::Log::ClearRecent();
        if (c.storedText)
            prefs.SetString(c.key, c.storedText);
        else
            prefs.SetInt(c.key, c.stored);
        for (int read = 0; read < 2; ++read) {
            EXPECT_EQ(game::comfort::VolumeOf(Volume::Music), c.music);
            EXPECT_EQ(game::comfort::VolumeOf(Volume::Sound), c.sound);
            EXPECT_EQ(game::comfort::ShotOutline(), c.outline);
        }
        const auto recent = engine::Log::Recent();
        ASSERT_EQ(recent.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_NE(recent[0].message.find(c.key), std::string::npos) << recent[0].message;
        }
    }
    // Setting a volume stores it in range and hands it to the audio at once.
    game::comfort::SetVolume(Volume::Music, 250);
    game::comfort::SetVolume(Volume::Sound, 35);
    EXPECT_EQ(prefs.GetInt("musicVolume"), 100);
    EXPECT_FLOAT_EQ(engine::AudioListener::musicVolume(), 1.f);
    EXPECT_FLOAT_EQ(engine::AudioListener::effectsVolume(), 0.35f);
    prefs.DeleteAll();
    game::comfort::ApplyVolumes();
    engine::Log::Init(true);
}

// The stored keys round trip in one change; a stored key that is unknown or fixed falls back to
// that action's default, a set in which two actions share a key to all the defaults, each with a
// warning; nothing stored gives the defaults silently.
TEST(Comfort, StoredKeysRoundTripAndDamagedOnesFallBackWithAWarning) {
    using engine::BoundAction;
    using engine::Input;
    auto& prefs = engine::Prefs::Get();
    const engine::KeyBindings defaults = Input::DefaultBindings();
    engine::KeyBindings mine = defaults;
    mine[static_cast<size_t>(BoundAction::Up)] = *Input::ScancodeFromName("I");
    mine[static_cast<size_t>(BoundAction::Fire)] = *Input::ScancodeFromName("Left Shift");
    prefs.DeleteAll();
    ASSERT_TRUE(game::comfort::StoreBindings(mine));
    EXPECT_EQ(prefs.GetString("key.rocket"), "Left Shift");
    EXPECT_EQ(game::comfort::StoredBindings(), mine);
    EXPECT_EQ(Input::bindings(), mine) << "in use once stored";

    struct Case {
        const char* key;
        const char* stored;
        BoundAction action;
        const char* reads;  // what the action reads as
        bool allDefaults;
    };
    const Case cases[] = {
        {"key.pause", "Return", BoundAction::Pause, "P", false},      // fixed
        {"key.up", "no such key", BoundAction::Up, "W", false},       // unknown
        {"key.back", "", BoundAction::Back, "Escape", false},         // empty
        {"key.down", "Left Shift", BoundAction::Down, "S", true},     // the rocket has it too
    };
    engine::Log::Init(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.stored + "\"");
        ASSERT_TRUE(game::comfort::StoreBindings(mine));
        prefs.SetString(c.key, c.stored);
        engine::Log::ClearRecent();
        const engine::KeyBindings read = game::comfort::StoredBindings();
        EXPECT_EQ(Input::ScancodeName(read[static_cast<size_t>(c.action)]), c.reads);
        if (c.allDefaults) {
            EXPECT_EQ(read, defaults);
        } else {
            EXPECT_EQ(read[static_cast<size_t>(BoundAction::Fire)], mine[static_cast<size_t>(BoundAction::Fire)]);
        }
        const auto recent = engine::Log::Recent();
        ASSERT_EQ(recent.size(), 1u);
        EXPECT_NE(recent[0].message.find(c.key), std::string::npos) << recent[0].message;
    }
    prefs.DeleteAll();
    engine::Log::ClearRecent();
    EXPECT_EQ(game::comfort::StoredBindings(), defaults);
    EXPECT_TRUE(engine::Log::Recent().empty());
    Input::SetBindings(defaults);
    engine::Log::Init(true);
}

}  // namespace
