/*
 * Checks the forms a finished run takes on its way out: hex and base64 text, the key file behind a
 * player id, the signed JSON body, the seed bound to player and nonce, and the replay header that
 * stores them. Most tests start from one good value and break a single part of it, so a refusal
 * can be laid to that part. Identities made from fixed 32-byte seeds keep ids repeatable, while
 * the key file test works on disk in a folder of its own. Refusals are matched by fragments of
 * their error text, so the field names in those messages are pinned too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "net/Codec.h"
#include "net/Identity.h"
#include "net/SignedRun.h"
#include "net/ValidName.h"
#include "replay/ReplayFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The process id keeps runs at the same time apart: "identity" in process 42 gets
// "vexar-net-identity-42". The folder is emptied first because ids come round again, and an old
// key file would be loaded where a new one is expected.
fs::path TempDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("vexar-net-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(Codec, RoundTripsAndRefusesOtherSpellings) {
    // The length is given because the first byte is NUL, where a plain C string would end: four
    // escaped bytes and the five of "hello" make 9.
    const std::string bytes("\x00\x01\xfe\xffhello", 9);
    EXPECT_EQ(net::ToHex(bytes), "0001feff68656c6c6f");
    EXPECT_EQ(net::FromHex(net::ToHex(bytes)), bytes);
    // One spelling per byte string: an odd count of digits, a digit past f, upper case and spaces
    // are each refused.
    for (const char* bad : {"0", "0g", "AB", "a b "}) EXPECT_FALSE(net::FromHex(bad)) << bad;
    // Lengths 0 to 4 pass through each remainder of a division by three, so the text ends with no,
    // two, one, no and two padding signs in turn.
    for (std::size_t n = 0; n < 5; ++n) EXPECT_EQ(net::FromBase64(net::ToBase64(bytes.substr(0, n))), bytes.substr(0, n));
    EXPECT_EQ(net::ToBase64("hey"), "aGV5");
    // In turn: padding left out, padding too many, a space, a line break, and the URL alphabet's
    // '-' and '_'.
    for (const char* bad : {"aGV", "aGV5=", "aG V5", "aGV5\n", "a-_5"}) EXPECT_FALSE(net::FromBase64(bad)) << bad;
    EXPECT_EQ(net::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Identity, KeptInItsFileAndRemadeWhenTheFileIsDamaged) {
    const fs::path dir = TempDir("identity");
    // TempDir makes only the outer folder, so LoadOrCreate has to create "keys" as well as the
    // file.
    const fs::path file = dir / "keys" / "identity.key";
    const net::Identity first = net::Identity::LoadOrCreate(file);
    ASSERT_TRUE(fs::exists(file));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries; what remains must be read and
    // write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(first.playerId().size(), net::kPlayerIdLength);
    EXPECT_EQ(net::Identity::LoadOrCreate(file).playerId(), first.playerId());
    // Without this, an id that is the same for everybody would pass the reload check above.
    EXPECT_NE(net::Identity::Generate().playerId(), first.playerId());

    // The unnamed stream closes at the end of the statement, so the whole text is on disk before
    // the next load reads it.
    std::ofstream(file, std::ios::trunc) << "vexar-raid-key 1\nnot hex\n";
    const net::Identity second = net::Identity::LoadOrCreate(file);
    EXPECT_NE(second.playerId(), first.playerId());
    EXPECT_TRUE(fs::exists(file.string() + ".damaged"));
    // The replacement key must itself have been stored: a load that made a new key each time would
    // differ here.
    EXPECT_EQ(net::Identity::LoadOrCreate(file).playerId(), second.playerId());
}

TEST(SignedRun, SignatureCoversEveryPartAndOnlyTheSignerMakesIt) {
    const net::Identity me = net::Identity::FromSeed(std::string(32, 'a'));
    const net::Identity other = net::Identity::FromSeed(std::string(32, 'b'));
    // Twelve bytes: four letters, a NUL, a 1 and "replay". The NUL shows that binary data gets
    // through the JSON body whole.
    const net::SignedRun run = net::SignRun(me, "Ace Pilot", 3, std::string("VXRP\0\x01replay", 12));
    net::SignedRun parsed;
    std::string error;
    ASSERT_TRUE(net::ParseSignedRun(net::ToJson(run), parsed, error)) << error;
    EXPECT_EQ(parsed.replay, run.replay);
    EXPECT_EQ(parsed.player, me.playerId());
    EXPECT_TRUE(net::CheckSignature(parsed));

    struct Change {
        const char* what;
        void (*apply)(net::SignedRun&, const net::Identity&);
    };
    // "another's signature" is a genuine signature over the same message by the wrong key, so the
    // check must tie it to the player id in the run. The replay case flips one bit of the last
    // byte, turning 'y' into 'x'.
    for (const Change& c : std::initializer_list<Change>{
             {"name", [](net::SignedRun& r, const net::Identity&) { r.name = "Ace Pilot2"; }},
             {"level", [](net::SignedRun& r, const net::Identity&) { r.level = 4; }},
             {"replay", [](net::SignedRun& r, const net::Identity&) { r.replay.back() ^= 1; }},
             {"another's id", [](net::SignedRun& r, const net::Identity& o) { r.player = o.playerId(); }},
             {"another's signature", [](net::SignedRun& r, const net::Identity& o) { r.sig = o.Sign(net::SignedMessage(r)); }},
             {"garbage signature", [](net::SignedRun& r, const net::Identity&) { r.sig = std::string(128, '0'); }},
         }) {
        // A fresh copy for each change, so that no case fails because of the one before it.
        net::SignedRun r = run;
        c.apply(r, other);
        EXPECT_FALSE(net::CheckSignature(r)) << c.what;
    }
}

// The seed is pinned: the game that records and the server that checks must derive the same one.
TEST(BoundSeed, PinnedAndBoundToThePlayerAndTheNonce) {
    const std::string nonce = "0123456789abcdef";
    std::string ab, cd;
    // 32 rounds of two digits give 64, the length the replay reader demands of a player id.
    for (int i = 0; i < 32; ++i) ab += "ab", cd += "cd";
    EXPECT_EQ(net::BoundSeed(ab, nonce), 3564858211u);
    EXPECT_EQ(net::BoundSeed(cd, nonce), 737691024u);
    EXPECT_NE(net::BoundSeed(ab, nonce + "0"), net::BoundSeed(ab, nonce));
}

// A replay keeps whom it is bound to; one without (an old file, local play) reads as unbound, and a
// damaged pair names its field.
TEST(BoundSeed, ReplayFilesKeepThePlayerAndNonceOrNeither) {
    game::replay::Replay r;
    r.level = 1;
    r.gameVersion = "x";
    const std::string unbound = game::replay::Write(r);
    r.player = net::Identity::FromSeed(std::string(32, 'a')).playerId();
    r.nonce = "0000000b0000000100000001";
    r.seed = net::BoundSeed(r.player, r.nonce);
    const std::string bound = game::replay::Write(r);
    game::replay::Replay back;
    std::string error;
    ASSERT_TRUE(game::replay::Read(bound, back, error)) << error;
    EXPECT_EQ(back.player, r.player);
    EXPECT_EQ(back.nonce, r.nonce);
    EXPECT_EQ(back.seed, r.seed);
    // `back` still holds the bound replay's player and nonce here, so Read has to clear them and
    // not merely leave absent fields alone.
    ASSERT_TRUE(game::replay::Read(unbound, back, error)) << error;
    EXPECT_TRUE(back.player.empty() && back.nonce.empty());

    // The header rewritten in place (same length, so the lengths around it still hold).
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string b = bound;
        const std::size_t at = b.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // Only the first match is replaced. A pattern that is not found has already failed by name
        // above, and the bytes then go back unchanged.
        if (at != std::string::npos) b.replace(at, from.size(), to);
        return b;
    };
    const std::string p = "\"player\":\"" + r.player.substr(0, 4);
    // Each edit keeps the header's length. In the last, the 24 digits and their two quotes become
    // a bare number of 26 ones, so the nonce has the wrong type.
    for (const auto& [bytes, says] : std::initializer_list<std::pair<std::string, const char*>>{
             {edited("\"nonce\"", "\"nonse\""), "field 'nonce': missing"},
             {edited("\"player\"", "\"plager\""), "field 'player': missing"},
             {edited(p, "\"player\":\"" + std::string("ABCD")), "field 'player': not 64 lower-case hex digits"},
             {edited("\"nonce\":\"" + r.nonce.substr(0, 1), "\"nonce\":\"g"), "field 'nonce': not 1 to 64"},
             {edited("\"nonce\":\"" + r.nonce + "\"", "\"nonce\":" + std::string(r.nonce.size() + 2, '1')),
              "field 'nonce': not 1 to 64"},
         }) {
        EXPECT_FALSE(game::replay::Read(bytes, back, error)) << says;
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
}

TEST(SignedRun, MalformedBodiesNameTheFieldAtFault) {
    const json good = json::parse(net::ToJson(net::SignRun(net::Identity::FromSeed(std::string(32, 'c')), "Pilot", 1, "x")));
    struct Case {
        const char* field;
        json value;  // null: the field left out
        const char* says;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"v", 2, "field 'v'"},
             {"v", nullptr, "field 'v': missing"},
             {"player", std::string(64, 'A'), "field 'player'"},
             {"player", 7, "field 'player': not a string"},
             {"name", "ab", "field 'name': a name is 3 to 16"},
             {"name", "Ace\nPilot", "field 'name'"},
             {"level", 0, "field 'level'"},
             {"level", 1.5, "field 'level'"},
             {"level", 1e12, "field 'level'"},
             {"replay", "!!!", "field 'replay': not base64"},
             {"replay", "", "field 'replay': empty"},
             {"sig", "abc", "field 'sig'"},
             {"sig", nullptr, "field 'sig': missing"},
         }) {
        json body = good;
        // Erasing differs from storing null, which would leave the key present with a value of the
        // wrong type.
        if (c.value.is_null())
            body.erase(c.field);
        else
            body[c.field] = c.value;
        net::SignedRun out;
        std::string error;
        EXPECT_FALSE(net::ParseSignedRun(body.dump(), out, error)) << c.field;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.field << ": " << error;
    }
    // Valid JSON of another kind gets the same message as text that does not parse; there is no
    // field to name yet, so the whole error is compared.
    for (const char* body : {"", "[]", "{", "null", "\"run\""}) {
        net::SignedRun out;
        std::string error;
        EXPECT_FALSE(net::ParseSignedRun(body, out, error)) << body;
        EXPECT_EQ(error, "the body is not a JSON object") << body;
    }
}

TEST(ValidName, LengthCharactersAndSpaces) {
    struct Case {
        const char* name;
        bool valid;
    };
    // Length counts characters, not bytes: "äö" takes four bytes in UTF-8 but is two characters,
    // one short of the minimum. The sixteen and seventeen character names sit on either side of
    // the upper limit.
    for (const Case& c : std::initializer_list<Case>{
             {"Ace", true},
             {"ace_pilot-07", true},
             {"Jörg Müller", true},
             {"Nguyễn Văn", true},
             {"Пилот", true},
             {"星の戦士", true},
             {"16 characters ok", true},
             {"17 characters bad", false},
             {"ab", false},
             {"äö", false},
             {" Ace", false},
             {"Ace ", false},
             {"Ace!", false},
             {"Ace\tX", false},
             {"a\xc3", false},        // cut inside a character
             {"ab\xc0\xaf", false},   // overlong '/'
             {"ab\xed\xa0\x80", false},  // a surrogate
             {"Ace×Pilot", false},
             {"", false},
         }) {
        EXPECT_EQ(net::ValidName(c.name), c.valid) << c.name << ": " << net::NameFault(c.name);
    }
}

}  // namespace
