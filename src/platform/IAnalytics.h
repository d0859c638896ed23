#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace platform {

// The analytics service: one event with a name and an object of parameters ({} for none).
// Sending never blocks on the network; delivery is the provider's business.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void LogEvent(std::string_view name, const nlohmann::json& params) = 0;
};

}  // namespace platform
