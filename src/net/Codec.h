// Byte codings the score protocol speaks: lower-case hex, standard base64 and SHA-256.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

// Makes libsodium ready (once, from any thread); false when the library cannot start.
bool CryptoReady();

std::string ToHex(std::string_view bytes);
// nullopt for an odd length or a character other than 0-9, a-f (lower case only, so one id has one
// spelling).
std::optional<std::string> FromHex(std::string_view hex);

// Exactly `length` characters of 0-9, a-f.
bool IsLowerHex(std::string_view s, std::size_t length);

std::string ToBase64(std::string_view bytes);
// Standard alphabet with padding; nullopt for anything else.
std::optional<std::string> FromBase64(std::string_view text);

std::string Sha256Hex(std::string_view bytes);

}  // namespace net
