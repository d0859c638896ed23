/*
 * Checks how sounds start, advance, end, load and take their volume, through two fixtures.
 * AudioTest initialises Audio with true and steps a scene by hand, so a sound's progress follows
 * from the frames run. MixerTest leaves Audio::Init to its tests, which first choose a driver
 * through SDL_AUDIODRIVER and then compare the engine's answers with SDL_mixer's own counters. The
 * audio backend, the clock, the log and the listener's levels are shared by the whole process, so
 * state changed here is put back afterwards. A scene with sources must be gone before
 * Audio::Shutdown, and both fixtures keep to that order.
 */
#include "engine/audio/Audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {

// Ends in a slash so that a test appends a bare sound name. Load and LoadMusic are given names
// without an extension, while LoadFile gets the full file name.
const std::string kSounds = std::string(VEXAR_SOURCE_DIR) + "/assets/Sounds/";

struct AudioTest : ::testing::Test {
    std::unique_ptr<Scene> scene;
    void SetUp() override {
        Time::Reset();
        // With true no device is opened, so these tests need no sound hardware and a clip holds
        // only its length, no samples.
        Audio::Init(true);
        scene = std::make_unique<Scene>("Audio");
        scene->Begin();
    }
    void TearDown() override {
        // The scene owns the speakers, so it goes first: its sources are destroyed while the
        // backend they play through is still there.
        scene.reset();
        Audio::Shutdown();
        Time::Reset();
    }
    // Makes a new object for each call, so sources from repeated calls live side by side in the
    // scene. The scene owns the returned source, and the pointer is good only until TearDown.
    AudioSource* Source(std::shared_ptr<AudioClip> clip = nullptr, bool playOnAwake = false) {
        auto* go = scene->CreateObject("speaker");
        go->SetActive(false);  // so that playOnAwake is set before the source wakes
        auto* s = go->AddComponent<AudioSource>();
        s->SetPlayOnAwake(playOnAwake);
        s->SetClip(std::move(clip));
        // Waking comes last, once both the flag and the clip are in place; a source that woke
        // before SetClip would have nothing to start.
        go->SetActive(true);
        return s;
    }
    // Steps the scene by hand. At the default of 0.05 s, 20 frames make one second, which is how
    // the frame counts in the tests are chosen.
    void Run(int frames, float dt = 0.05f) {
        for (int i = 0; i < frames; ++i) scene->Step(dt);
    }
};

TEST_F(AudioTest, PlaysForTheClipLengthInRealTimeAtAnyTimeScale) {
    // A scale of 0 is a paused game: sounds are still expected to advance by the full step. Each
    // pass makes its own source, so no position carries over from the scale before.
    for (float scale : {1.f, 0.f, 0.4f}) {
        Time::timeScale = scale;
        auto* s = Source(AudioClip::Silent("beep", 0.5f));
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        // The checks fall at frames 9 and 11 and avoid frame 10, where the summed float steps may
        // land on either side of 0.5 s.
        Run(9);  // 0.45 s
        EXPECT_TRUE(s->isPlaying()) << "scale " << scale;
        EXPECT_NEAR(s->time(), 0.45f, 1e-3f);
        Run(2);  // 0.55 s
        EXPECT_FALSE(s->isPlaying()) << "scale " << scale;
        EXPECT_EQ(s->time(), 0.f);
    }
}

TEST_F(AudioTest, LoopingPlaysUntilStopped) {
    auto* s = Source(AudioClip::Silent("music", 0.2f));
    s->SetLoop(true);
    s->Play();
    Run(50);  // many lengths
    EXPECT_TRUE(s->isPlaying());
    // After 2.5 s the 0.2 s clip is in its thirteenth pass. A position below the length shows that
    // time wraps and does not go on counting.
    EXPECT_LT(s->time(), 0.2f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, TurningLoopOffFinishesTheCurrentPass) {
    auto* s = Source(AudioClip::Silent("music", 1.f));
    s->SetLoop(true);
    s->Play();
    Run(30);  // 1.5 s: half way through the second pass
    s->SetLoop(false);
    // Half a second of the second pass is left: 9 frames reach 1.95 s and 2 more reach 2.05 s, on
    // either side of its end at 2 s. Comparing the total time played with the clip length would
    // stop the sound at once, as 1.5 s is already past 1 s.
    Run(9);
    EXPECT_TRUE(s->isPlaying());
    Run(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PlayRestartsFromTheBeginning) {
    auto* s = Source(AudioClip::Silent("hit", 0.3f));
    s->Play();
    Run(4);
    s->Play();
    Run(4);  // 0.4 s after the first start, 0.2 s after the second
    // Without the restart the 0.3 s clip would have ended by now.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 1e-3f);
}

TEST_F(AudioTest, MuteAndVolumeDoNotStopPlayback) {
    auto* s = Source(AudioClip::Silent("hit", 1.f));
    s->Play();
    s->SetMute(true);
    // Volumes are clamped to the range 0 to 1 when set, not refused: 3 reads back as 1 and -1 as
    // 0. The listener's volume below follows the same rule.
    s->SetVolume(3.f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->volume(), 1.f);
    s->SetVolume(-1.f);
    EXPECT_EQ(s->volume(), 0.f);
    AudioListener::SetVolume(2.f);
    EXPECT_EQ(AudioListener::volume(), 1.f);
    AudioListener::SetVolume(0.f);
    EXPECT_TRUE(s->isPlaying());
    // The listener's volume is static, not part of the scene, so it is put back to full for the
    // tests that follow.
    AudioListener::SetVolume(1.f);
}

TEST_F(AudioTest, NothingPlaysWithoutAClipOrWhileDisabled) {
    auto* none = Source();
    none->Play();
    EXPECT_FALSE(none->isPlaying());

    auto* s = Source(AudioClip::Silent("hit", 1.f));
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->SetEnabled(true);
    s->Play();
    s->gameObject().SetActive(false);  // deactivating stops it
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabledAndANewClipStopsTheOld) {
    auto* s = Source(AudioClip::Silent("bg", 1.f), /*playOnAwake=*/true);
    // Nobody called Play: activating the object inside Source() started it. The flag acts on
    // waking only, so the clip set next stops the old sound and does not start by itself.
    EXPECT_TRUE(s->isPlaying());
    s->SetClip(AudioClip::Silent("other", 1.f));
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OverlappingSourcesPlayIndependently) {
    auto clip = AudioClip::Silent("enemy_hit", 0.3f);
    std::vector<AudioSource*> pool;
    // All three share one clip, so the playing position has to live in the source and not in the
    // clip.
    for (int i = 0; i < 3; ++i) pool.push_back(Source(clip));
    pool[0]->Play();
    Run(2);
    pool[1]->Play();
    Run(5);  // 0.35 s: the first has ended, the second (0.25 s in) plays on
    EXPECT_FALSE(pool[0]->isPlaying());
    EXPECT_TRUE(pool[1]->isPlaying());
    EXPECT_FALSE(pool[2]->isPlaying());
}

TEST_F(AudioTest, LoadsWavLengthWithoutADevice) {
    std::string error;
    auto clip = AudioClip::Load(kSounds + "click", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "click");
    // Null here is the normal state without a device, not a load failure. The length is still
    // known: 2646 data bytes / 2 / 22050 = 0.06 s.
    EXPECT_EQ(clip->chunk(), nullptr);
    // 16-bit mono at 22050 Hz: data bytes / 2 / 22050
    EXPECT_NEAR(clip->length(), (2690.0 - 44.0) / 2.0 / 22050.0, 1e-3);

    EXPECT_FALSE(AudioClip::Load(kSounds + "no_such_sound", &error));
    EXPECT_NE(error.find("no_such_sound"), std::string::npos) << error;
}

// Without a device a clip's length comes from the header when SDL would read exactly that from
// the samples; every other file is read by SDL. Either way the length is SDL's.
TEST_F(AudioTest, WavLengthWithoutADeviceIsSdlsForEveryLayout) {
    // One layout of WAV file. dataBytes is the size the data chunk claims and presentBytes is what
    // is really written; they differ only in the case with samples missing. blockAlign is given
    // apart from channels and bits so that a frame can be wider than its samples need.
    struct Case {
        const char* what;
        std::uint16_t channels, bits, blockAlign;
        std::uint32_t dataBytes, presentBytes;
        bool listFirst;
    };
    // The plain case has 4410 / 2 = 2205 frames, 0.1 s. In the partial one 4003 bytes make 1000
    // frames of 4 bytes with 3 left over, and those must not add to the length.
    const Case cases[] = {
        {"16-bit mono", 1, 16, 2, 4410, 4410, false},
        {"8-bit stereo after a list chunk", 2, 8, 2, 3000, 3000, true},
        {"a partial last frame", 2, 16, 4, 4003, 4003, false},
        {"samples missing at the end", 1, 16, 2, 8000, 5000, false},
        {"24-bit stereo", 2, 24, 6, 6000, 6000, false},
        {"padded frames", 1, 16, 4, 4000, 4000, false},
    };
    const std::string dir = ::testing::TempDir() + "wav-layouts/";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes;
        // WAV numbers are little-endian, so the bytes are written lowest first, whatever the byte
        // order of the machine.
        auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i) & 0xff); };
        auto u16 = [&](std::uint32_t v) { for (int i = 0; i < 2; ++i) bytes += static_cast<char>(v >> (8 * i) & 0xff); };
        const std::uint32_t rate = 22050;
        bytes += "RIFF";
        u32(0);  // patched below
        bytes += "WAVEfmt ";
        u32(16);
        // Format tag 1 stands for plain PCM.
        u16(1);
        u16(c.channels);
        u32(rate);
        u32(rate * c.blockAlign);
        u16(c.blockAlign);
        u16(c.bits);
        if (c.listFirst) {
            bytes += "LIST";
            // RIFF chunks start at even offsets, and the padding byte is not counted in the size.
            // A reader that skips 5 bytes instead of 6 lands one byte early and misses the data
            // chunk.
            u32(5);
            bytes += std::string("INFOx\0", 6);  // odd size, one byte of padding
        }
        bytes += "data";
        u32(c.dataBytes);
        for (std::uint32_t i = 0; i < c.presentBytes; ++i) bytes += static_cast<char>(i * 7);
        // The RIFF size leaves out the tag and the size field itself, hence the 8, and is known
        // only once all the chunks are written.
        const std::uint32_t riff = static_cast<std::uint32_t>(bytes.size() - 8);
        for (int i = 0; i < 4; ++i) bytes[4 + static_cast<std::size_t>(i)] = static_cast<char>(riff >> (8 * i) & 0xff);
        const std::string file = dir + "layout.wav";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before SDL opens it. Each case overwrites the same file.
        std::ofstream(file, std::ios::binary) << bytes;

        SDL_AudioSpec spec{};
        Uint8* samples = nullptr;
        Uint32 length = 0;
        const bool sdlReads = SDL_LoadWAV(file.c_str(), &spec, &samples, &length) != nullptr;
        // samples stays null when SDL refuses the file, and freeing null does nothing.
        SDL_FreeWAV(samples);
        std::string error;
        auto clip = AudioClip::LoadFile(file, &error);
        // SDL is the reference for refusals too: a layout it cannot read must give no clip, and
        // then there is no length to compare.
        ASSERT_EQ(clip != nullptr, sdlReads) << error;
        if (!clip) continue;
        // The frame size comes from the format SDL hands back, not from the case, because SDL may
        // widen samples: 24-bit stereo arrives as 32-bit, so a frame is 8 bytes and not 6.
        const Uint32 frameBytes = static_cast<Uint32>(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels);
        // Compared exactly, with no tolerance. The integer division drops a partial frame before
        // the result is turned into seconds.
        EXPECT_EQ(clip->length(), static_cast<float>(static_cast<double>(length / frameBytes) / spec.freq));
    }
    std::filesystem::remove_all(dir);
}

TEST_F(AudioTest, AssetClipsAreCachedByPath) {
    Log::Init(false);
    // Lines left by earlier tests would spoil the count of one at the end.
    Log::ClearRecent();
    Resources::SetRoot(std::string(VEXAR_SOURCE_DIR) + "/assets");
    auto a = AudioClip::FromAssets("Sounds/enemy_hit");
    ASSERT_TRUE(a);
    // Comparing shared pointers checks for the same object, not merely an equal clip.
    EXPECT_EQ(AudioClip::FromAssets("Sounds/enemy_hit"), a);
    // Asked for twice on purpose: both calls must fail, yet together they may leave only one line
    // in the log.
    EXPECT_FALSE(AudioClip::FromAssets("Sounds/missing"));
    EXPECT_FALSE(AudioClip::FromAssets("Sounds/missing"));
    // Music without a device keeps only its length, like any clip.
    auto track = AudioClip::MusicFromAssets("Sounds/bg_menu");
    ASSERT_TRUE(track);
    EXPECT_EQ(AudioClip::MusicFromAssets("Sounds/bg_menu"), track);
    EXPECT_EQ(track->music(), nullptr);
    EXPECT_NEAR(track->length(), (1129004.0 - 44.0) / 2.0 / 22050.0, 1e-3);
    auto recent = Log::Recent();
    ASSERT_EQ(recent.size(), 1u);  // one line for the missing sound, naming it
    EXPECT_NE(recent[0].message.find("Sounds/missing"), std::string::npos) << recent[0].message;
    Log::Init(true);
}

// Fixture for tests that choose the SDL driver themselves. It does not call Audio::Init, because
// the driver has to be in the environment before the device is opened.
struct MixerTest : ::testing::Test {
    std::string savedDriver;
    bool hadDriver = false;
    void SetUp() override {
        // The value is copied, since the pointer from getenv may not survive a later setenv.
        // hadDriver tells a variable that was unset from one that was set but empty, so TearDown
        // can restore either state.
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) {
            hadDriver = true;
            savedDriver = d;
        }
        Time::Reset();
        Log::Init(false);
        Log::ClearRecent();
    }
    void TearDown() override {
        Audio::Shutdown();
        if (hadDriver)
            setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        Log::Init(true);
        Time::Reset();
    }
};

TEST_F(MixerTest, ChannelsGrowForManyOverlappingSources) {
    // SDL's dummy driver accepts sound and discards it, so a real mixer runs on machines with no
    // sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(Audio::Init(false));
    ASSERT_TRUE(Audio::deviceOpen());
    std::string error;
    auto clip = AudioClip::Load(kSounds + "bg_menu", &error);  // long enough to still play
    ASSERT_TRUE(clip) << error;
    ASSERT_NE(clip->chunk(), nullptr);
    EXPECT_NEAR(clip->length(), (1129004.0 - 44.0) / 2.0 / 22050.0, 0.01);  // same length after resampling
    {
        Scene scene;
        scene.Begin();
        std::vector<AudioSource*> sources;
        // More sources than the mixer starts with, so the last 8 can play only if channels are
        // added while the others sound. The clip lasts 25.6 s, so none ends before the counts are
        // taken.
        const int n = MixerAudioBackend::kInitialChannels + 8;
        for (int i = 0; i < n; ++i) {
            auto* s = scene.CreateObject("s")->AddComponent<AudioSource>();
            s->SetClip(clip);
            s->Play();
            sources.push_back(s);
        }
        // The cast holds only because the device was asserted open above; after a fallback the
        // backend is of another type.
        auto& mixer = static_cast<MixerAudioBackend&>(Audio::backend());
        EXPECT_GE(mixer.channelCount(), n);
        EXPECT_EQ(Mix_Playing(-1), n);
        EXPECT_TRUE(std::all_of(sources.begin(), sources.end(), [](AudioSource* s) { return s->isPlaying(); }));
        sources[0]->Stop();
        EXPECT_EQ(Mix_Playing(-1), n - 1);
    }
    EXPECT_EQ(Mix_Playing(-1), 0);  // destroyed sources stop their sound
}

// Effects decode in the background: the clip and its length are there at once, the samples when
// first needed; a file the mixer cannot decode is named once and plays as nothing.
TEST_F(MixerTest, EffectsDecodeInTheBackgroundAndABadOneIsNamed) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(Audio::Init(false));
    std::string error;
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const char* name : {"click", "coin", "victory", "enemy_die", "wave"}) {
        clips.push_back(AudioClip::Load(kSounds + name, &error));
        ASSERT_TRUE(clips.back()) << error;
    }
    EXPECT_NEAR(clips[0]->length(), (2690.0 - 44.0) / 2.0 / 22050.0, 1e-3);
    clips.pop_back();  // dropped while perhaps still decoding
    // Asking for the chunk is what needs the samples, so a clip still being decoded has to be
    // finished by the time this returns.
    for (auto& c : clips) EXPECT_NE(c->chunk(), nullptr) << c->name();

    // 12-bit PCM: a header that reads, samples the mixer refuses.
    const std::string bad = ::testing::TempDir() + "/twelve_bit.wav";
    {
        // The stream lives only in this block, so the file is flushed and closed before LoadFile
        // reads it.
        std::ofstream f(bad, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        // The header agrees with itself: 36 + 100 bytes follow the RIFF size, and the byte rate is
        // 22050 * 12 / 8 = 33075. Only the sample width is unusual.
        f.write("RIFF", 4), u32(36 + 100), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(22050), u32(33075),
            u16(2), u16(12), f.write("data", 4), u32(100);
        f.write(std::string(100, '\0').data(), 100);
    }
    // Loading succeeds because the header gives a length. The failure shows later, as a null
    // chunk.
    auto clip = AudioClip::LoadFile(bad, &error);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->chunk(), nullptr);
    Scene scene;
    scene.Begin();
    auto* source = scene.CreateObject("s")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->Play();
    EXPECT_EQ(Mix_Playing(-1), 0);
    auto recent = Log::Recent();
    // The samples were wanted twice, by chunk() and by Play(), but the file may be named only
    // once.
    EXPECT_EQ(std::count_if(recent.begin(), recent.end(),
                            [](const Log::Entry& e) { return e.message.find("twelve_bit.wav") != std::string::npos; }),
              1);
}

TEST_F(MixerTest, MusicStreamsWithItsLengthVolumeAndStop) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(Audio::Init(false));
    std::string error;
    auto track = AudioClip::LoadMusic(kSounds + "bg_menu", &error);
    ASSERT_TRUE(track) << error;
    EXPECT_EQ(track->chunk(), nullptr);  // nothing decoded up front
    ASSERT_NE(track->music(), nullptr);
    EXPECT_EQ(track->name(), "bg_menu");
    EXPECT_NEAR(track->length(), (1129004.0 - 44.0) / 2.0 / 22050.0, 0.01);
    {
        Scene scene;
        scene.Begin();
        auto* bg = scene.CreateObject("bg")->AddComponent<AudioSource>();
        auto* other = scene.CreateObject("other")->AddComponent<AudioSource>();
        bg->SetClip(track);
        bg->SetLoop(true);
        bg->SetVolume(0.5f);
        bg->Play();
        EXPECT_TRUE(bg->isPlaying());
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        EXPECT_EQ(Mix_Playing(-1), 0);  // not on a channel
        // Passing -1 reads the volume without changing it. MIX_MAX_VOLUME is 128, so a source at
        // 0.5 gives 64, and the listener at 0.5 halves that to 32.
        EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
        AudioListener::SetVolume(0.5f);  // the listener's volume reaches the track too
        EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
        AudioListener::SetVolume(1.f);
        bg->SetMute(true);
        EXPECT_EQ(Mix_VolumeMusic(-1), 0);
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        bg->SetMute(false);

        // A second track takes over; stopping the first source then leaves it alone.
        other->SetClip(AudioClip::LoadMusic(kSounds + "bg_level", &error));
        ASSERT_TRUE(other->clip()) << error;
        other->Play();
        // SDL_mixer plays one music track at a time. The source that lost it must notice that it
        // is no longer the one playing, or its Stop would cut off the other's track.
        bg->Stop();
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        other->Stop();
        EXPECT_EQ(Mix_PlayingMusic(), 0);

        // Started again so that the end of the block destroys a source whose track is playing.
        bg->Play();
        EXPECT_EQ(Mix_PlayingMusic(), 1);
    }
    EXPECT_EQ(Mix_PlayingMusic(), 0);  // a destroyed source stops its track

    EXPECT_FALSE(AudioClip::LoadMusic(kSounds + "no_such_sound", &error));
    EXPECT_NE(error.find("no_such_sound"), std::string::npos) << error;
}

// The music and effects levels reach what already plays: the track through its own volume, the
// channels through the mixer's master volume, each under the listener's volume (0 silences both
// whatever the levels) and without touching the other group.
TEST_F(MixerTest, MusicAndEffectsLevelsApplyLiveUnderTheListenersVolume) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(Audio::Init(false));
    std::string error;
    auto track = AudioClip::LoadMusic(kSounds + "bg_menu", &error);
    ASSERT_TRUE(track) << error;
    {
        Scene scene;
        scene.Begin();
        auto* bg = scene.CreateObject("bg")->AddComponent<AudioSource>();
        bg->SetClip(track);
        bg->SetLoop(true);
        bg->Play();
        struct Case {
            float listener, music, effects;
            int trackVolume, masterVolume;
        };
        constexpr int kMax = MIX_MAX_VOLUME;
        // The track gets 128 * listener * music and the channels 128 * listener * effects, so 0.5
        // under 0.5 gives 32 for both. The last case goes out of range: a music level of 3 counts
        // as 1 and an effects level of -1 as 0.
        for (Case c : {Case{1.f, 0.5f, 1.f, kMax / 2, kMax}, Case{1.f, 1.f, 0.25f, kMax, kMax / 4},
                       Case{0.f, 1.f, 1.f, 0, 0}, Case{1.f, 0.f, 0.5f, 0, kMax / 2}, Case{0.5f, 0.5f, 0.5f, kMax / 4, kMax / 4},
                       Case{1.f, 3.f, -1.f, kMax, 0}}) {
            SCOPED_TRACE(testing::Message() << c.listener << " " << c.music << " " << c.effects);
            AudioListener::SetVolume(c.listener);
            AudioListener::SetMusicVolume(c.music);
            AudioListener::SetEffectsVolume(c.effects);
            EXPECT_EQ(Mix_VolumeMusic(-1), c.trackVolume);
            EXPECT_EQ(Mix_MasterVolume(-1), c.masterVolume);
            EXPECT_EQ(Mix_PlayingMusic(), 1) << "a level of 0 silences, it does not stop";
        }
    }
    // These levels are static and outlive the scene, so they go back to full for later tests.
    AudioListener::SetVolume(1.f);
    AudioListener::SetMusicVolume(1.f);
    AudioListener::SetEffectsVolume(1.f);
}

// The game's start: every effect queued for the background decoder, then the menu music opened
// while they decode. The mixer's format converters are set up once per process by whichever load
// comes first, so each start is a process of its own; the track must load every time.
TEST_F(MixerTest, MusicLoadsWhileEffectsDecodeAtEveryStart) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> effects;
    for (const char* name : {"bullet0", "bullet1", "bullet2", "bullet3", "click", "coin", "enemy_hit", "enemy_die",
                             "enemy_space_die", "wave", "victory", "gameover", "player_die", "rocket_blast"})
        effects.push_back(kSounds + name);
    // Whether the music load overlaps the decoding depends on timing, so one good start proves
    // little; many are tried and the failures counted.
    constexpr int kStarts = 60;
    int failed = 0;
    for (int start = 0; start < kStarts; ++start) {
        // This test calls Audio::Init only in the child, so each child opens its own device and
        // starts its own decoding.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int code = 0;
            // A child leaves through _Exit, so it neither goes on into the rest of the test run
            // nor runs the exit handlers it inherited. Code 3 means no device, 1 that the music
            // failed, and 2 that an effect has no samples; 2 replaces 1 when both happen.
            if (!Audio::Init(false)) std::_Exit(3);
            std::vector<std::shared_ptr<AudioClip>> clips;
            // The clips are kept in the vector so that their decoding is still wanted while the
            // music opens.
            for (auto& e : effects) clips.push_back(AudioClip::Load(e));
            std::string error;
            if (!AudioClip::LoadMusic(kSounds + "bg_menu", &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                code = 1;
            }
            for (auto& c : clips)
                if (!c->chunk()) code = 2;
            Audio::Shutdown();
            std::_Exit(code);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit code, so it is tested for first and counts as a
        // failure too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    EXPECT_EQ(failed, 0) << failed << " of " << kStarts << " starts lost a sound";
}

TEST_F(MixerTest, UnavailableDeviceFallsBackWithOneWarning) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // False means that no device is open, not that audio is unusable: the null backend takes over
    // and, as the end of the test shows, still ends a 0.1 s clip within a 0.2 s step.
    EXPECT_FALSE(Audio::Init(false));
    EXPECT_FALSE(Audio::deviceOpen());
    EXPECT_STREQ(Audio::backend().name(), "null");
    auto recent = Log::Recent();
    EXPECT_EQ(
        std::count_if(recent.begin(), recent.end(), [](const Log::Entry& e) { return e.level == LogLevel::Warning; }),
        1);

    Scene scene;
    scene.Begin();
    auto* s = scene.CreateObject("s")->AddComponent<AudioSource>();
    s->SetClip(AudioClip::Silent("x", 0.1f));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    scene.Step(0.2f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(MixerTest, HeadlessNeverOpensTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Init returns false here as well, although headless was asked for. The difference from a
    // missing device is the log, which must stay empty.
    EXPECT_FALSE(Audio::Init(true));
    EXPECT_STREQ(Audio::backend().name(), "null");
    EXPECT_TRUE(Log::Recent().empty());
}

}  // namespace
