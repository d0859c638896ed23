#pragma once

#include <string>

#include "engine/core/Log.h"

namespace game {

// One log message kept by the debug overlay.
struct LogData {
    std::string condition;
    std::string stackTrace;
    engine::LogLevel type = engine::LogLevel::Log;
};

}  // namespace game
