/*
 * Ends the process through _exit, which skips destructors and exit handlers, so the log is flushed
 * by hand first.
 */
#include "platform/FaultHook.h"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

void KillPoint(std::string_view point) {
    const char* v = std::getenv("VEXAR_IAP_KILL_AT");
    if (!v || point != v) return;
    spdlog::warn("fault hook: killed at \"{}\"", point);
    spdlog::default_logger()->flush();
    ::_exit(9);
}

}  // namespace platform
