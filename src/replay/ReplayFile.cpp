/*
 * Turns a recorded attempt into a compact byte string and back. Write puts a JSON header first,
 * then the input steps, packed by EncodeSteps and zlib, then the state hashes. Read takes the
 * parts in the same order and checks each length, type and range before relying on it, stopping at
 * the first fault with a message in error. EncodeSteps and DecodeSteps mirror each other field by
 * field, so a change to one needs the same change in the other.
 */
#include "replay/ReplayFile.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace game::replay {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using nlohmann::json;

namespace {

constexpr char kMagic[4] = {'V', 'X', 'R', 'P'};
// Read tests the sizes claimed by a file against these two limits, so a damaged length cannot ask
// for a huge buffer.
constexpr std::uint32_t kMaxHeader = 1u << 20;
constexpr std::uint32_t kMaxInput = 64u << 20;
constexpr int kKeys = static_cast<int>(KeyCode::Count);

// Each bit of a step's mask says that one group of fields follows. The groups are written in a
// fixed order, which is not quite bit order: the raw position comes straight after the grain
// position. The mask is stored in one byte and all eight bits are taken, so a ninth flag needs a
// wider mask.
enum : unsigned {
    kPointer = 1u << 0,
    kPos = 1u << 1,
    kDelta = 1u << 2,
    kKeysChanged = 1u << 3,
    kButtons = 1u << 4,
    kStick = 1u << 5,
    kActive = 1u << 6,
    kRawPos = 1u << 7,
};

// Stores seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes
// 0xAC 0x02: its low seven bits are 0x2C, plus 0x80, and then 2 remains.
void PutVar(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}
// Folds the sign into the lowest bit so that small moves either way stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Cast straight to unsigned, -1 would take ten bytes.
void PutZig(std::string& out, std::int64_t v) {
    PutVar(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}
// Shifting byte by byte fixes the order as lowest byte first, whatever the machine's own order is.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutFloat(std::string& out, float f) {
    // Copies the bit pattern instead of rounding to text, so the float read back is exactly the
    // one recorded.
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    PutU32(out, u);
}

// Reads from a byte string; every read checks the end.
struct Cursor {
    // Only a view: the bytes must outlive the cursor.
    std::string_view s;
    std::size_t at = 0;
    bool Var(std::uint64_t& v) {
        v = 0;
        // Allows at most ten bytes, shifts 0 to 63. Running out of input, or a tenth byte that
        // still announces another, is a failure.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= s.size()) return false;
            const auto b = static_cast<unsigned char>(s[at++]);
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Zig(std::int64_t& v) {
        std::uint64_t u;
        if (!Var(u)) return false;
        // Undoes PutZig: 5 gives 2 xor -1, which is -3.
        v = static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
        return true;
    }
    bool Byte(unsigned& b) {
        if (at >= s.size()) return false;
        b = static_cast<unsigned char>(s[at++]);
        return true;
    }
    bool U32(std::uint32_t& v) {
        // The subtraction cannot wrap, because at never passes the end of the view.
        if (s.size() - at < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at++])) << (8 * i);
        return true;
    }
    bool U64(std::uint64_t& v) {
        if (s.size() - at < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[at++])) << (8 * i);
        return true;
    }
    bool Float(float& f) {
        std::uint32_t u;
        if (!U32(u)) return false;
        std::memcpy(&f, &u, 4);
        return true;
    }
};

// The pointer's position in grain units, when it is a whole number of them.
bool Grains(glm::vec2 p, std::int64_t& x, std::int64_t& y) {
    const float gx = p.x * Input::kPointerGrain, gy = p.y * Input::kPointerGrain;
    // Refuses NaN, infinity and values beyond 1e9, so that the casts below stay in range. A
    // refusal is no error when encoding: the caller falls back to raw floats.
    if (!std::isfinite(gx) || !std::isfinite(gy) || std::abs(gx) > 1e9f || std::abs(gy) > 1e9f) return false;
    if (std::round(gx) != gx || std::round(gy) != gy) return false;
    x = static_cast<std::int64_t>(gx);
    y = static_cast<std::int64_t>(gy);
    return true;
}

// The delta a frame's pointer has when its moves add up to where it went.
glm::vec2 ExpectedDelta(const Input::FrameState& f, glm::vec2 prevPos) {
    // The encoder leaves out a delta that matches this and the decoder fills it in from here, so
    // both must use the same rule. Changing it would change the meaning of files already written.
    if (f.down && (f.phase == TouchPhase::Moved || f.phase == TouchPhase::Ended)) return f.pos - prevPos;
    return glm::vec2(0.f);
}

unsigned ButtonBits(const Input::FrameState& f) {
    unsigned b = 0;
    // Held states go to bits 0 to 2, presses to 3 to 5 and releases to 6 to 8. Button 1 pressed in
    // this frame and held gives 2 + 16 = 18.
    for (int i = 0; i < 3; ++i)
        b |= (f.buttonHeld[i] ? 1u : 0u) << i | (f.buttonDown[i] ? 1u : 0u) << (3 + i) | (f.buttonUp[i] ? 1u : 0u) << (6 + i);
    return b;
}

bool KeyDiffers(const Input::FrameState& a, const Input::FrameState& b, int k) {
    return a.keySources[k] != b.keySources[k] || a.keyDown[k] != b.keyDown[k] || a.keyUp[k] != b.keyUp[k];
}

std::string Deflate(const std::string& raw) {
    // compressBound gives the largest size the packed data can need; compress2 then puts the real
    // size in its place, and the string is cut to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 9) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// The optional pair naming who played the attempt; files without it read as unbound.
bool ReadBinding(const json& h, Replay& r, std::string& error) {
    // Both fields or neither: one alone is an error that names the absent one. The replay is
    // written to only after both have passed.
    const auto player = h.find("player");
    const auto nonce = h.find("nonce");
    if (player == h.end() && nonce == h.end()) return true;
    if (player == h.end() || nonce == h.end()) {
        error = std::string("field '") + (player == h.end() ? "player" : "nonce") + "': missing (the other is there)";
        return false;
    }
    // Lower-case hex only, so that one key has one spelling.
    const auto hex = [](const json& v, std::size_t lo, std::size_t hi) {
        if (!v.is_string()) return false;
        const std::string& t = v.get_ref<const std::string&>();
        return t.size() >= lo && t.size() <= hi &&
               std::all_of(t.begin(), t.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    };
    if (!hex(*player, kPlayerLength, kPlayerLength)) {
        error = "field 'player': not " + std::to_string(kPlayerLength) + " lower-case hex digits";
        return false;
    }
    if (!hex(*nonce, 1, kMaxNonce)) {
        error = "field 'nonce': not 1 to " + std::to_string(kMaxNonce) + " lower-case hex digits";
        return false;
    }
    r.player = *player;
    r.nonce = *nonce;
    return true;
}

}  // namespace

std::string EncodeSteps(const std::vector<Input::FrameState>& steps) {
    std::string out;
    // The first step is compared with a default FrameState, which is also where DecodeSteps
    // starts.
    Input::FrameState prev;
    std::uint64_t skip = 0;
    for (const Input::FrameState& f : steps) {
        // Equal frames cost nothing but a count. Three default frames, a changed one and two
        // repeats of it are stored as 3, the mask with its fields, then 2.
        if (f == prev) {
            ++skip;
            continue;
        }
        unsigned mask = 0;
        if (f.down != prev.down || f.phase != prev.phase) mask |= kPointer;
        std::int64_t x = 0, y = 0, px = 0, py = 0;
        // A move is stored as a difference in grains only if both the old and the new position are
        // whole grains; otherwise the new position goes in as two floats. At most one of the two
        // flags is set.
        if (f.pos != prev.pos) mask |= (Grains(f.pos, x, y) && Grains(prev.pos, px, py)) ? kPos : kRawPos;
        if (f.delta != ExpectedDelta(f, prev.pos)) mask |= kDelta;
        for (int k = 0; k < kKeys; ++k)
            if (KeyDiffers(f, prev, k)) mask |= kKeysChanged;
        if (ButtonBits(f) != ButtonBits(prev)) mask |= kButtons;
        if (f.stick != prev.stick) mask |= kStick;
        if (f.active != prev.active || f.wasActive != prev.wasActive) mask |= kActive;
        PutVar(out, skip);
        skip = 0;
        out.push_back(static_cast<char>(mask));
        // Bit 0 is down, and the phase sits above it.
        if (mask & kPointer) out.push_back(static_cast<char>((f.down ? 1 : 0) | static_cast<int>(f.phase) << 1));
        if (mask & kPos) {
            PutZig(out, x - px);
            PutZig(out, y - py);
        }
        if (mask & kRawPos) {
            PutFloat(out, f.pos.x);
            PutFloat(out, f.pos.y);
        }
        if (mask & kDelta) {
            PutFloat(out, f.delta.x);
            PutFloat(out, f.delta.y);
        }
        if (mask & kKeysChanged) {
            // The number of changed keys comes before the keys, so they are counted in a pass of
            // their own.
            int n = 0;
            for (int k = 0; k < kKeys; ++k) n += KeyDiffers(f, prev, k) ? 1 : 0;
            PutVar(out, static_cast<std::uint64_t>(n));
            for (int k = 0; k < kKeys; ++k) {
                if (!KeyDiffers(f, prev, k)) continue;
                // The key's index takes a single byte, so KeyCode::Count must not grow past 256.
                out.push_back(static_cast<char>(k));
                out.push_back(static_cast<char>(f.keySources[k]));
                out.push_back(static_cast<char>((f.keyDown[k] ? 1 : 0) | (f.keyUp[k] ? 2 : 0)));
            }
        }
        if (mask & kButtons) PutVar(out, ButtonBits(f));
        if (mask & kStick) {
            PutFloat(out, f.stick.x);
            PutFloat(out, f.stick.y);
        }
        if (mask & kActive) out.push_back(static_cast<char>((f.active ? 1 : 0) | (f.wasActive ? 2 : 0)));
        prev = f;
    }
    PutVar(out, skip);  // the trailing run, possibly empty
    return out;
}

bool DecodeSteps(std::string_view bytes, long long count, std::vector<Input::FrameState>& out, std::string& error) {
    out.clear();
    // Checked before the reserve below, which allocates from this number.
    if (count < 0 || count > kMaxSteps) {
        error = "field 'steps': " + std::to_string(count) + " is out of range";
        return false;
    }
    out.reserve(static_cast<std::size_t>(count));
    Cursor c{bytes};
    Input::FrameState f;
    auto bad = [&](const char* what) {
        error = std::string("inputs: ") + what + " at byte " + std::to_string(c.at);
        return false;
    };
    while (c.at < bytes.size()) {
        std::uint64_t skip;
        unsigned mask;
        if (!c.Var(skip)) return bad("cut short");
        // Written as a subtraction so that a huge skip cannot overflow a sum. It cannot wrap
        // either, because this test and the one after the mask keep out.size() from passing count.
        if (skip > static_cast<std::uint64_t>(count) - out.size()) return bad("more steps than recorded");
        out.insert(out.end(), static_cast<std::size_t>(skip), f);
        // The encoder ends with a bare skip count, so running out right after one is the normal
        // end, not a cut.
        if (c.at == bytes.size()) break;  // the trailing run
        if (!c.Byte(mask)) return bad("cut short");
        if (out.size() >= static_cast<std::size_t>(count)) return bad("more steps than recorded");
        // Kept because both the grain move and the expected delta start from the position before
        // this step.
        const glm::vec2 prevPos = f.pos;
        if (mask & kPointer) {
            unsigned b;
            if (!c.Byte(b) || (b >> 1) > 3) return bad("bad pointer phase");
            f.down = b & 1;
            f.phase = static_cast<TouchPhase>(b >> 1);
        }
        if (mask & kPos) {
            std::int64_t dx, dy, px, py;
            if (!c.Zig(dx) || !c.Zig(dy)) return bad("cut short");
            // The encoder uses a grain move only from a whole-grain position, so a move from any
            // other marks damaged input. The limits on dx and dy keep the new coordinates small
            // enough to add.
            if (!Grains(prevPos, px, py) || std::abs(dx) > (1 << 30) || std::abs(dy) > (1 << 30))
                return bad("bad pointer move");
            f.pos = {static_cast<float>(px + dx) / Input::kPointerGrain, static_cast<float>(py + dy) / Input::kPointerGrain};
        }
        if (mask & kRawPos)
            if (!c.Float(f.pos.x) || !c.Float(f.pos.y)) return bad("cut short");
        if (mask & kDelta) {
            if (!c.Float(f.delta.x) || !c.Float(f.delta.y)) return bad("cut short");
        } else {
            // Has to come after the pointer and position fields are applied, since the rule reads
            // down, phase and the new position.
            f.delta = ExpectedDelta(f, prevPos);
        }
        if (mask & kKeysChanged) {
            std::uint64_t n;
            if (!c.Var(n) || n > static_cast<std::uint64_t>(kKeys)) return bad("bad key count");
            for (std::uint64_t i = 0; i < n; ++i) {
                unsigned k, src, edges;
                if (!c.Byte(k) || !c.Byte(src) || !c.Byte(edges)) return bad("cut short");
                // The key number indexes the three arrays below, so it is tested before any of
                // them is touched.
                if (k >= static_cast<unsigned>(kKeys) || src > 0x1f || edges > 3) return bad("bad key");
                f.keySources[k] = static_cast<unsigned char>(src);
                f.keyDown[k] = edges & 1;
                f.keyUp[k] = edges & 2;
            }
        }
        if (mask & kButtons) {
            std::uint64_t b;
            // Nine button bits are in use, so a valid value is below 512.
            if (!c.Var(b) || b >= (1u << 9)) return bad("bad buttons");
            for (int i = 0; i < 3; ++i) {
                f.buttonHeld[i] = (b >> i) & 1;
                f.buttonDown[i] = (b >> (3 + i)) & 1;
                f.buttonUp[i] = (b >> (6 + i)) & 1;
            }
        }
        if (mask & kStick) {
            if (!c.Float(f.stick.x) || !c.Float(f.stick.y)) return bad("cut short");
            if (!std::isfinite(f.stick.x) || !std::isfinite(f.stick.y)) return bad("bad stick");
        }
        if (mask & kActive) {
            unsigned b;
            if (!c.Byte(b) || b > 3) return bad("bad focus");
            f.active = b & 1;
            f.wasActive = b & 2;
        }
        // f is not reset: fields the next mask leaves out keep the values they have here.
        out.push_back(f);
    }
    // Too many steps were refused inside the loop, so only a shortfall can get this far.
    if (out.size() != static_cast<std::size_t>(count)) {
        error = "field 'steps': " + std::to_string(count) + " recorded, the inputs hold " + std::to_string(out.size());
        return false;
    }
    return true;
}

json OutcomeJson(const Outcome& o) {
    return {{"outcome", o.won ? "won" : "lost"}, {"score", o.score}, {"coins", o.coins},
            {"continues", o.continues}, {"steps", o.steps}};
}

std::string Write(const Replay& r) {
    json h = {{"format", kFormat},
              {"game", r.gameVersion},
              {"data", r.dataVersion},
              {"seed", r.seed},
              {"level", r.level},
              {"attempt", r.attempt},
              {"mode", r.endless ? "endless" : "classic"},
              {"ship", r.ship},
              {"upgrades", r.upgrades},
              {"boosters", r.boosters},
              {"prefs", r.prefs},
              {"timing", r.timing},
              {"recordedAt", r.recordedAt},
              {"result", OutcomeJson(r.outcome)}};
    // An attempt without a player carries neither field, which ReadBinding accepts as unbound.
    if (!r.player.empty()) {
        h["player"] = r.player;
        h["nonce"] = r.nonce;
    }
    const std::string header = h.dump();
    std::string raw = EncodeSteps(r.steps);
    std::string out(kMagic, 4);
    PutU32(out, static_cast<std::uint32_t>(header.size()));
    out += header;
    const std::string packed = Deflate(raw);
    // The unpacked size is stored too, so that Read can allocate the exact buffer and check the
    // result against it.
    PutU32(out, static_cast<std::uint32_t>(raw.size()));
    PutU32(out, static_cast<std::uint32_t>(packed.size()));
    out += packed;
    PutU32(out, static_cast<std::uint32_t>(r.hashes.size()));
    for (std::uint64_t v : r.hashes) PutU64(out, v);
    return out;
}

bool Read(std::string_view bytes, Replay& r, std::string& error) {
    // Starts from an empty replay, so nothing of the caller's old one remains. After a false
    // return r may be partly filled and should not be used.
    r = Replay{};
    Cursor c{bytes};
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = "not a replay (no VXRP mark at the start)";
        return false;
    }
    c.at = 4;
    std::uint32_t headerLen;
    // Compares the length with the bytes left instead of adding it to the position, so a large
    // value cannot wrap.
    if (!c.U32(headerLen) || headerLen > kMaxHeader || headerLen > bytes.size() - c.at) {
        error = "header: cut short";
        return false;
    }
    json h = json::parse(bytes.substr(c.at, headerLen), nullptr, false);
    c.at += headerLen;
    if (!h.is_object()) {
        error = "header: not a JSON object";
        return false;
    }
    auto field = [&](const char* name, json::value_t type) -> const json* {
        auto it = h.find(name);
        // The type must match exactly. Whole numbers go through integer instead, because
        // nlohmann::json has separate types for signed and unsigned ones.
        if (it == h.end() || it->type() != type) {
            error = std::string("field '") + name + "': " + (it == h.end() ? "missing" : "of the wrong type");
            return nullptr;
        }
        return &*it;
    };
    auto integer = [&](const char* name, long long lo, long long hi, long long& v) {
        auto it = h.find(name);
        if (it == h.end() || !it->is_number_integer()) {
            error = std::string("field '") + name + "': " + (it == h.end() ? "missing" : "not a whole number");
            return false;
        }
        v = it->get<long long>();
        if (v < lo || v > hi) {
            error = std::string("field '") + name + "': " + std::to_string(v) + " is out of range";
            return false;
        }
        return true;
    };
    long long format = 0, seed = 0, level = 0, attempt = 0, ship = 0;
    // The format is settled before the other fields, so a file in another format gets that message
    // and not a complaint about some field.
    if (!integer("format", 1, 1000, format)) return false;
    if (format != kFormat) {
        error = "field 'format': " + std::to_string(format) + " is not a format this game reads (" + std::to_string(kFormat) + ")";
        return false;
    }
    if (!integer("seed", 0, std::numeric_limits<std::uint32_t>::max(), seed) || !integer("level", 1, 100000, level) ||
        !integer("attempt", 1, 1 << 30, attempt) || !integer("ship", 0, 1000, ship))
        return false;
    // Each lookup runs only if the one before succeeded, so error still names the first fault and
    // one test of result covers all six.
    const json* game = field("game", json::value_t::string);
    const json* data = game ? field("data", json::value_t::string) : nullptr;
    const json* mode = data ? field("mode", json::value_t::string) : nullptr;
    const json* prefs = mode ? field("prefs", json::value_t::array) : nullptr;
    const json* timing = prefs ? field("timing", json::value_t::object) : nullptr;
    const json* result = timing ? field("result", json::value_t::object) : nullptr;
    if (!result) return false;
    if (*mode != "classic" && *mode != "endless") {
        error = "field 'mode': neither classic nor endless";
        return false;
    }
    for (const json& e : *prefs)
        if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !(e[1].is_string() || e[1].is_number_integer())) {
            error = "field 'prefs': an entry is not [key, value]";
            return false;
        }
    r.gameVersion = *game;
    r.dataVersion = *data;
    r.seed = static_cast<std::uint32_t>(seed);
    r.level = static_cast<int>(level);
    r.attempt = static_cast<int>(attempt);
    r.ship = static_cast<int>(ship);
    r.endless = *mode == "endless";
    r.prefs = *prefs;
    r.timing = *timing;
    if (!ReadBinding(h, r, error)) return false;
    // These three may be absent and then get empty defaults.
    r.upgrades = h.value("upgrades", json::object());
    r.boosters = h.value("boosters", json::object());
    r.recordedAt = h.value("recordedAt", "");
    {
        const json& o = *result;
        auto num = [&](const char* name, long long& v) {
            auto it = o.find(name);
            if (it == o.end() || !it->is_number_integer()) {
                error = std::string("field 'result.") + name + "': missing or not a whole number";
                return false;
            }
            v = it->get<long long>();
            return true;
        };
        long long score, coins, continues, steps;
        if (!num("score", score) || !num("coins", coins) || !num("continues", continues) || !num("steps", steps))
            return false;
        // This count sizes the step list and decides how many hashes are expected, so it is
        // refused when out of range. The other figures are only clamped: a score of 3000000000
        // becomes 2147483647.
        if (steps < 0 || steps > kMaxSteps) {
            error = "field 'result.steps': " + std::to_string(steps) + " is out of range";
            return false;
        }
        auto clampInt = [](long long v) {
            return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        };
        r.outcome = {o.value("outcome", "") == "won", clampInt(score), clampInt(coins), clampInt(continues), steps};
    }
    std::uint32_t rawLen, packedLen;
    if (!c.U32(rawLen) || !c.U32(packedLen) || packedLen > bytes.size() - c.at) {
        error = "inputs: cut short";
        return false;
    }
    if (rawLen > kMaxInput) {
        error = "inputs: larger than a replay can be";
        return false;
    }
    std::string raw(rawLen, '\0');
    uLongf got = rawLen;
    // The data must unpack to exactly rawLen bytes: more does not fit the buffer and makes
    // uncompress fail, and less is caught by the length test.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &got, reinterpret_cast<const Bytef*>(bytes.data() + c.at),
                   packedLen) != Z_OK ||
        got != rawLen) {
        error = "inputs: damaged (cannot be unpacked)";
        return false;
    }
    c.at += packedLen;
    if (!DecodeSteps(raw, r.outcome.steps, r.steps, error)) return false;
    std::uint32_t n;
    // The division rounds down, so a last stretch shorter than kHashEvery has no hash: at one per
    // 100 steps, 250 steps would have 2. The hashes must also fill the rest of the file exactly,
    // so extra bytes at the end are refused.
    if (!c.U32(n) || n != static_cast<std::uint64_t>(r.outcome.steps / kHashEvery) || bytes.size() - c.at != 8ull * n) {
        error = "hashes: not one for every " + std::to_string(kHashEvery) + " steps";
        return false;
    }
    r.hashes.resize(n);
    // The results need no test, because the length check above has already made sure that 8 bytes
    // are there for each hash.
    for (auto& v : r.hashes) c.U64(v);
    return true;
}

}  // namespace game::replay
