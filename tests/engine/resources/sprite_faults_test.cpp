#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    // Binary mode keeps the bytes exact on platforms that would otherwise translate line endings.
    std::ofstream(p, std::ios::binary) << bytes;
}

// A mono 16-bit WAV of `samples` samples at 8000 Hz.
std::string Wav(uint32_t samples) {
    // WAV numbers are stored low byte first, so 8000, which is 0x1F40, becomes 40 1F 00 00.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // Two bytes per sample. Wav(800) has 1600 data bytes and a RIFF size of 36 + 1600 = 1636,
    // which leaves out the first 8 bytes of the 1644-byte file. It lasts a tenth of a second.
    const uint32_t data = samples * 2;
    return "RIFF" + u32(36 + data) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) +
           u16(16) + "data" + u32(data) + std::string(data, '\0');
}

class SpriteFaults : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        dir = fs::temp_directory_path() / ("vexar_faults_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        Resources::SetRoot(dir);
    }
    void TearDown() override {
        Resources::ClearCache();
        fs::remove_all(dir);
    }
    fs::path dir;
};

}  // namespace

TEST_F(SpriteFaults, ABadImageIsAStandInWithAReasonNeverACrash) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;  // nullptr: a good image
    };
    // The length 17 in the noise case covers the 8-byte PNG signature, " garbage" and the closing
    // zero byte, so the file starts like a PNG but cannot be decoded. The huge case breaks the
    // limit by width alone, and its reason must name that limit, 4096.
    const std::vector<Case> cases{
        {"empty.svg", "", "empty"},
        {"empty.png", "", "empty"},
        {"noise.png", std::string("\x89PNG\r\n\x1a\n garbage", 17), "not a readable image"},
        {"huge.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="50"></svg>)", "4096"},
        {"good.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10"/></svg>)",
         nullptr},
    };
    for (const Case& c : cases) Write(dir / "Sprites" / c.name, c.bytes);
    auto renderer = Renderer::CreateOffscreen();
    ASSERT_TRUE(renderer);
    for (const Case& c : cases) {
        std::string why;
        // The check takes a full path, while LoadSprite below takes a name relative to the root.
        const bool ok = Resources::CheckSpriteFile(dir / "Sprites" / c.name, &why);
        EXPECT_EQ(ok, c.says == nullptr) << c.name;
        if (c.says) {
            EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
        }
        // The extension stays in the name because empty.svg and empty.png would otherwise be the
        // same request.
        SpritePtr s = Resources::LoadSprite(std::string("Sprites/") + c.name);
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->missing, c.says != nullptr) << c.name;
    }
}

TEST_F(SpriteFaults, ASoundMustBeANonEmptyWavOfSaneLength) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // Wav(0) is a well-formed header with no samples, so it passes as a WAV and must be refused
    // for its length. The .ogg case must be refused with a reason that names the expected
    // extension.
    for (const Case& c : std::vector<Case>{{"empty.wav", "", "empty"},
                                           {"noise.wav", "RIFF\x10\0\0\0nonsense", "WAV"},
                                           {"silent.wav", Wav(0), "no sound"},
                                           {"music.ogg", "OggS....", ".wav"},
                                           {"click.wav", Wav(800), nullptr}}) {
        Write(dir / "Sounds" / c.name, c.bytes);
        std::string why;
        // No renderer exists in this test, so checking a sound must work without one.
        EXPECT_EQ(Resources::CheckSoundFile(dir / "Sounds" / c.name, &why), c.says == nullptr) << c.name << ": " << why;
        if (c.says) {
            EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
        }
    }
}
