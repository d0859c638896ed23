/*
 * Waits out a delay as a coroutine, then runs the action once; an empty function is skipped
 * without throwing.
 */
#include "shell/Utilss.h"

namespace game {

engine::Routine Utilss::delayCoroutine(std::function<void()> action, float delay) {
    co_await engine::WaitForSeconds{delay};
    if (action) action();
}

engine::Routine Utilss::delayCoroutineRealtime(std::function<void()> action, float delay) {
    co_await engine::WaitForSecondsRealtime{delay};
    if (action) action();
}

}  // namespace game
