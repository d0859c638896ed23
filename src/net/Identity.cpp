/*
 * Makes, stores and uses an Ed25519 signing key that grows from a 32-byte seed. LoadOrCreate takes
 * the seed from a key file or generates one and saves it; both ways lead through FromSeed, which
 * derives the secret key and the player id. Only the seed is written to disk, as the rest follows
 * from it. The id is the public key in hex, so VerifySignature needs nothing else to check a
 * signature.
 */
#include "net/Identity.h"

#include <fcntl.h>
#include <sodium.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "net/Codec.h"

namespace net {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "vexar-raid-key 1\n";

// The seed a key file holds, or nullopt when it is not a key file.
std::optional<std::string> ReadSeed(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The file must be exactly the header, 64 hex digits and a newline. One that cannot be opened
    // reads as empty and fails the same test.
    if (text.size() != kHeader.size() + 64 + 1 || text.compare(0, kHeader.size(), kHeader) != 0 || text.back() != '\n')
        return std::nullopt;
    return FromHex(std::string_view(text).substr(kHeader.size(), 64));
}

}  // namespace

Identity Identity::FromSeed(std::string_view seed) {
    CryptoReady();
    Identity id;
    // The copy is bounded by both sizes, so a longer seed is cut to what seed_ holds.
    std::memcpy(id.seed_.data(), seed.data(), std::min(seed.size(), id.seed_.size()));
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_seed_keypair(pk, id.secret_.data(), id.seed_.data());
    id.playerId_ = ToHex(std::string_view(reinterpret_cast<const char*>(pk), sizeof pk));
    return id;
}

Identity Identity::Generate() {
    CryptoReady();
    std::string seed(32, '\0');
    randombytes_buf(seed.data(), seed.size());
    Identity id = FromSeed(seed);
    // The seed alone rebuilds the secret key, so this copy is wiped. The compiler may drop a plain
    // memset on a buffer about to die, but not this call.
    sodium_memzero(seed.data(), seed.size());
    return id;
}

Identity Identity::LoadOrCreate(const fs::path& file, std::string* error) {
    std::error_code ec;
    if (fs::exists(file, ec)) {
        if (std::optional<std::string> seed = ReadSeed(file)) {
            Identity id = FromSeed(*seed);
            sodium_memzero(seed->data(), seed->size());
            return id;
        }
        // Moving the old file away keeps its bytes, since the rename at the end of Save would
        // replace them.
        const fs::path aside = file.string() + ".damaged";
        fs::rename(file, aside, ec);
        if (ec)
            spdlog::warn("identity: {} is not a key file and cannot be set aside ({}); making a new key", file.string(),
                         ec.message());
        else
            spdlog::warn("identity: {} is not a key file; kept as {}, making a new key", file.string(), aside.string());
    }
    Identity id = Generate();
    std::string why;
    // A key that could not be saved is still returned and can sign, but it exists only in memory.
    if (!id.Save(file, &why)) {
        spdlog::warn("identity: {}", why);
        if (error) *error = why;
    }
    return id;
}

bool Identity::Save(const fs::path& file, std::string* error) const {
    auto fail = [&](const std::string& what) {
        if (error) *error = "cannot save the key to " + file.string() + ": " + what;
        return false;
    };
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // The text is written beside the target and renamed over it when complete, so a failed write
    // leaves an existing key file as it was.
    const std::string tmp = file.string() + ".tmp";
    ::unlink(tmp.c_str());
    // O_EXCL insists on a new file, which matters for the mode: open applies 0600, owner only,
    // just when it creates one.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return fail(std::strerror(errno));
    std::string text(kHeader);
    text += ToHex(std::string_view(reinterpret_cast<const char*>(seed_.data()), seed_.size()));
    text += '\n';
    // A short write counts as a failure. fsync comes before the rename, so the final name does not
    // point to data still waiting to reach the disk.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // Copied at once, because close and unlink below can overwrite errno.
    const int writeErrno = errno;
    sodium_memzero(text.data(), text.size());
    // close stands first in the && so that the descriptor is released even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(std::strerror(writeErrno));
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        return fail(std::strerror(e));
    }
    return true;
}

std::string Identity::Sign(std::string_view message) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         secret_.data());
    return ToHex(std::string_view(reinterpret_cast<const char*>(sig), sizeof sig));
}

bool VerifySignature(std::string_view playerId, std::string_view message, std::string_view signatureHex) {
    // Lengths are checked first because the verify call takes bare pointers and reads a fixed
    // number of bytes from both key and signature.
    if (!CryptoReady() || playerId.size() != kPlayerIdLength || signatureHex.size() != kSignatureLength) return false;
    const std::optional<std::string> pk = FromHex(playerId);
    const std::optional<std::string> sig = FromHex(signatureHex);
    if (!pk || !sig) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig->data()),
                                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                       reinterpret_cast<const unsigned char*>(pk->data())) == 0;
}

}  // namespace net
