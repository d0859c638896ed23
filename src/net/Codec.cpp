/*
 * Turns raw bytes into text and back, and hashes them. Hex is done by hand, while base64 and
 * SHA-256 go through libsodium, which those functions start with CryptoReady. Malformed input to a
 * decoder gives nullopt, not a partial result.
 */
#include "net/Codec.h"

#include <sodium.h>

namespace net {

bool CryptoReady() {
    // A local static is initialised once even when threads race to it. sodium_init returns 1 if
    // the library was already started, so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, as a negative char from 0x80 up would index outside kDigits; 0xa7 gives "a7".
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi << 4 | lo));
    }
    return out;
}

bool IsLowerHex(std::string_view s, std::size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string ToBase64(std::string_view bytes) {
    CryptoReady();
    // This length counts the terminating NUL: 3 bytes give 5 here and 4 characters in the result.
    const std::size_t len = sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    std::string out(len, '\0');
    sodium_bin2base64(out.data(), len, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(len - 1);  // the terminating NUL
    return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
    CryptoReady();
    // Three bytes for each full group of four characters, plus 3 to cover a partial group.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t len = 0;
    // When given an end pointer, libsodium can report success after stopping at a stray character,
    // so the end is compared as well.
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(len);
    return out;
}

std::string Sha256Hex(std::string_view bytes) {
    CryptoReady();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return ToHex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}  // namespace net
