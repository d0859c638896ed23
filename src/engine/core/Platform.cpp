#include "engine/core/Platform.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace engine::platform {

#ifdef __EMSCRIPTEN__

namespace {
void CallFrame(void* arg) {
    auto* frame = static_cast<std::function<bool()>*>(arg);
    if (!(*frame)()) emscripten_cancel_main_loop();
}
}  // namespace

void RunFrames(std::function<bool()> frame) {
    // Kept for the page's lifetime: the loop outlives this call.
    static std::function<bool()> kept;
    kept = std::move(frame);
    emscripten_set_main_loop_arg(CallFrame, &kept, 0, 1);
}

void FlushStorage() {
    // The page's script coalesces requests made while a write is under way (see shell.js).
    EM_ASM({ if (Module.flushStorage) Module.flushStorage(); });
}

std::string DefaultDataDir() { return "/data"; }

std::optional<std::pair<int, int>> WindowSize() {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1)
        return std::nullopt;
    return std::pair{static_cast<int>(w), static_cast<int>(h)};
}

// The C library's conversions: libc++ here lacks the floating-point <charconv> parts, and the
// browser's C locale is fixed.
std::optional<double> ParseDouble(std::string_view text) {
    const std::string s(text);
    // As from_chars: no leading blank or sign, no hexadecimal.
    if (s.empty() || s.front() == '+' || std::isspace(static_cast<unsigned char>(s.front())) ||
        s.find_first_of("xX") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

double ShortestDouble(float v) {
    char buf[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return std::strtod(buf, nullptr);
}

#else

void RunFrames(std::function<bool()> frame) {
    while (frame()) {
    }
}

void FlushStorage() {}

std::string DefaultDataDir() { return {}; }

std::optional<std::pair<int, int>> WindowSize() { return std::nullopt; }

std::optional<double> ParseDouble(std::string_view text) {
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc{} || p != e) return std::nullopt;
    return v;
}

double ShortestDouble(float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

#endif

}  // namespace engine::platform
