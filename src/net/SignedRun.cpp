#include "net/SignedRun.h"

#include <sodium.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/JsonInt.h"
#include "net/Codec.h"
#include "net/ValidName.h"

namespace net {

using nlohmann::json;

std::string SignedMessage(const SignedRun& run) {
    return "vexar-raid-run\n" + std::to_string(kRunFormat) + "\n" + run.player + "\n" + run.name + "\n" +
           std::to_string(run.level) + "\n" + Sha256Hex(run.replay);
}

SignedRun SignRun(const Identity& id, std::string name, int level, std::string replay) {
    SignedRun run{id.playerId(), std::move(name), level, std::move(replay), {}};
    run.sig = id.Sign(SignedMessage(run));
    return run;
}

std::string ToJson(const SignedRun& run) {
    return json{{"v", kRunFormat},          {"player", run.player},         {"name", run.name},
                {"level", run.level},       {"replay", ToBase64(run.replay)}, {"sig", run.sig}}
        .dump();
}

bool ParseSignedRun(std::string_view body, SignedRun& out, std::string& error) {
    if (body.size() > kMaxRunBody) {
        error = "the body is larger than " + std::to_string(kMaxRunBody) + " bytes";
        return false;
    }
    const json j = json::parse(body, nullptr, false);
    if (!j.is_object()) {
        error = "the body is not a JSON object";
        return false;
    }
    auto field = [&](const char* name) -> const json* {
        auto it = j.find(name);
        if (it == j.end()) {
            error = std::string("field '") + name + "': missing";
            return nullptr;
        }
        return &*it;
    };
    auto fault = [&](const char* name, const std::string& why) {
        error = std::string("field '") + name + "': " + why;
        return false;
    };
    auto text = [&](const char* name, std::string& into) {
        const json* f = field(name);
        if (!f) return false;
        if (!f->is_string()) return fault(name, "not a string");
        into = f->get<std::string>();
        return true;
    };
    const json* v = field("v");
    if (!v) return false;
    if (engine::JsonInt(*v) != kRunFormat) return fault("v", "format " + std::to_string(kRunFormat) + " expected");
    SignedRun run;
    if (!text("player", run.player)) return false;
    if (!IsLowerHex(run.player, kPlayerIdLength)) return fault("player", "64 lower-case hex digits expected");
    if (!text("name", run.name)) return false;
    if (const std::string why = NameFault(run.name); !why.empty()) return fault("name", why);
    const json* level = field("level");
    if (!level) return false;
    const std::optional<int> n = engine::JsonInt(*level);
    if (!n || *n < 1 || *n > 9999) return fault("level", "a level number from 1 expected");
    run.level = *n;
    std::string base64;
    if (!text("replay", base64)) return false;
    std::optional<std::string> bytes = FromBase64(base64);
    if (!bytes) return fault("replay", "not base64");
    if (bytes->empty()) return fault("replay", "empty");
    if (bytes->size() > kMaxReplayBytes) return fault("replay", "larger than " + std::to_string(kMaxReplayBytes) + " bytes");
    run.replay = std::move(*bytes);
    if (!text("sig", run.sig)) return false;
    if (!IsLowerHex(run.sig, kSignatureLength)) return fault("sig", "128 lower-case hex digits expected");
    out = std::move(run);
    return true;
}

bool CheckSignature(const SignedRun& run) { return VerifySignature(run.player, SignedMessage(run), run.sig); }

std::uint32_t BoundSeed(std::string_view player, std::string_view nonce) {
    CryptoReady();
    const std::string message = "vexar-raid-seed\n" + std::string(player) + "\n" + std::string(nonce);
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    return static_cast<std::uint32_t>(digest[0]) << 24 | static_cast<std::uint32_t>(digest[1]) << 16 |
           static_cast<std::uint32_t>(digest[2]) << 8 | digest[3];
}

}  // namespace net
