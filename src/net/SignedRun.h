// A run handed in for the world boards: the replay, who played it and under which name, signed by
// the player's key so that no part can be swapped on the way.
//   {"v":1,"player":HEX64,"name":NAME,"level":N,"replay":BASE64,"sig":HEX128}
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/Identity.h"

namespace net {

constexpr int kRunFormat = 1;
constexpr std::size_t kMaxReplayBytes = 4u << 20;
// The largest body a submission may be: the replay in base64 and the fields around it.
constexpr std::size_t kMaxRunBody = kMaxReplayBytes / 3 * 4 + 4096;

struct SignedRun {
    std::string player;  // the signer's public key, 64 lower-case hex digits
    std::string name;    // display name (ValidName)
    int level = 0;       // campaign level, from 1
    std::string replay;  // the replay file's bytes
    std::string sig;     // 128 hex digits
};

// The bytes signed: "vexar-raid-run\n1\n" player "\n" name "\n" level "\n" sha256hex(replay).
std::string SignedMessage(const SignedRun& run);

SignedRun SignRun(const Identity& id, std::string name, int level, std::string replay);
std::string ToJson(const SignedRun& run);

// Reads a submission body. False with `error` naming the field at fault ("field 'name': ...").
// The signature is only checked for its form here; CheckSignature tells whether it is the player's.
bool ParseSignedRun(std::string_view body, SignedRun& out, std::string& error);
bool CheckSignature(const SignedRun& run);

// The seed of a level attempt played by `player`: the first 32 bits (big-endian) of
// SHA-256("vexar-raid-seed\n" player "\n" nonce). A replay handed in under another key would need
// another seed, under which its recorded inputs no longer play the same.
std::uint32_t BoundSeed(std::string_view player, std::string_view nonce);

}  // namespace net
