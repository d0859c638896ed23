#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The one reader of remote configuration text ({"timeInterval": 30, ...}). Text that is not a JSON
// object gives nullopt, with the reason as a warning. Otherwise every key holding a finite number
// is returned as it stands (fractions included: the user of a key decides its range); any other
// value is a warning naming `where` and the key, and the key is left out so its default stays.
std::optional<std::map<std::string, double>> ParseRemoteConfigText(std::string_view text, const std::string& where,
                                                                   std::vector<std::string>& warnings);

// The fault that makes the whole text unusable, or empty: what ParseRemoteConfigText warns when it
// gives nullopt.
std::string RemoteConfigTextFault(std::string_view text);

}  // namespace platform
