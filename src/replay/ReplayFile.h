// A recorded level attempt: what it started from, each step's input and the state's checksums.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"

namespace game::replay {

constexpr int kFormat = 1;
constexpr int kHashEvery = 60;                   // steps between two state checksums
constexpr long long kMaxSteps = 2LL * 3600 * 60;  // two hours of play
constexpr std::size_t kPlayerLength = 64;
constexpr std::size_t kMaxNonce = 64;

struct Outcome {
    bool won = false;
    int score = 0;
    int coins = 0;
    int continues = 0;
    long long steps = 0;
};

struct Replay {
    std::string gameVersion;
    std::string dataVersion;
    std::uint32_t seed = 0;  // the attempt's seed
    // Who played it, when the game had an online identity: the player's public key (64 hex digits)
    // and the attempt's nonce, from which the seed was derived. Both empty otherwise.
    std::string player;
    std::string nonce;
    int level = 0;
    int attempt = 1;
    bool endless = false;
    int ship = 0;
    nlohmann::json upgrades = nlohmann::json::object();
    nlohmann::json boosters = nlohmann::json::object();
    // The player's stored data as the attempt began (the loadout the level reads).
    nlohmann::json prefs = nlohmann::json::array();
    // Where the game's clocks stood as the level began.
    nlohmann::json timing = nlohmann::json::object();
    std::string recordedAt;
    Outcome outcome;
    std::vector<engine::Input::FrameState> steps;
    std::vector<std::uint64_t> hashes;  // hashes[i]: after step (i + 1) * kHashEvery
};

// The file's bytes. Never fails.
std::string Write(const Replay& r);
// Reads a replay; false with `error` naming the field at fault for anything else.
bool Read(std::string_view bytes, Replay& out, std::string& error);

// The step inputs alone, run-length and delta coded (before compression).
std::string EncodeSteps(const std::vector<engine::Input::FrameState>& steps);
bool DecodeSteps(std::string_view bytes, long long count, std::vector<engine::Input::FrameState>& out,
                 std::string& error);

nlohmann::json OutcomeJson(const Outcome& o);

}  // namespace game::replay
