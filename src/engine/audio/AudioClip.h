#pragma once
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// A sound. Under a device back end it holds the mixer's decoded samples, or for music an open
// stream decoded while it plays; under the null back end only the length is kept.
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Loads "<pathWithoutExt>.wav" (or .ogg with a device). Null with *error naming the file.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& pathWithoutExt, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string* error = nullptr);
    // By asset path under Resources::root() ("Sounds/click"), cached by path. A missing or
    // unreadable sound logs one warning naming the file and gives null (also when asked again).
    static std::shared_ptr<AudioClip> FromAssets(std::string_view path);
    // Forgets cached asset clips (they decode for the back end current when loaded).
    static void ClearCache();
    // A long track streamed from its file while it plays instead of decoded up front (only one
    // streamed track sounds at a time). Same lookup, cache and messages as FromAssets.
    static std::shared_ptr<AudioClip> LoadMusic(const std::filesystem::path& pathWithoutExt, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> MusicFromAssets(std::string_view path);
    // A clip that lasts `seconds` and makes no sound (tests, placeholders).
    static std::shared_ptr<AudioClip> Silent(std::string name, float seconds);
    // Waits until every WAV being decoded in the background is done (before the device closes).
    static void FinishLoading();

    const std::string& name() const { return name_; }
    float length() const { return length_; }  // seconds
    // The decoded samples; waits for them if the background decode has not finished yet.
    Mix_Chunk* chunk() const;
    _Mix_Music* music() const { return music_; }

private:
    AudioClip(std::string name, float length, Mix_Chunk* chunk, _Mix_Music* music = nullptr)
        : name_(std::move(name)), length_(length), chunk_(chunk), music_(music) {}
    static std::shared_ptr<AudioClip> LoadAny(const std::filesystem::path& pathWithoutExt, bool music, std::string* error);
    static std::shared_ptr<AudioClip> LoadFileAs(const std::filesystem::path& file, bool music, std::string* error);
    static std::shared_ptr<AudioClip> FromAssetsAs(std::string_view path, bool music);
    std::string name_;
    float length_ = 0.f;
    mutable Mix_Chunk* chunk_ = nullptr;
    mutable std::shared_future<Mix_Chunk*> decoding_;
    _Mix_Music* music_ = nullptr;
};

}  // namespace engine
