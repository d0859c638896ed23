// A player's identity without an account: an Ed25519 key pair, its public half (64 hex digits) the
// player id. Only the key file's owner can sign runs in that id.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace net {

constexpr std::size_t kPlayerIdLength = 64;   // hex digits of a public key
constexpr std::size_t kSignatureLength = 128;  // hex digits of a signature

class Identity {
public:
    // A fresh random key pair.
    static Identity Generate();
    // The key pair of a 32-byte seed (the same seed gives the same identity).
    static Identity FromSeed(std::string_view seed);
    // The key in `file`. No file: a new key is made and saved there. A damaged file is set aside
    // (renamed *.damaged, with a warning) and a new key made in its place. `error` tells why the
    // new key could not be saved (the identity is still usable for this run).
    static Identity LoadOrCreate(const std::filesystem::path& file, std::string* error = nullptr);

    // Writes the key through a temporary file and a rename, readable by its owner alone (0600).
    bool Save(const std::filesystem::path& file, std::string* error = nullptr) const;

    const std::string& playerId() const { return playerId_; }
    // The detached signature of `message`, 128 hex digits.
    std::string Sign(std::string_view message) const;

private:
    std::array<unsigned char, 32> seed_{};
    std::array<unsigned char, 64> secret_{};
    std::string playerId_;
};

// True when `signatureHex` is `playerId`'s signature of `message`. Any malformed id or signature is
// false.
bool VerifySignature(std::string_view playerId, std::string_view message, std::string_view signatureHex);

}  // namespace net
