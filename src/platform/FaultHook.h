#pragma once
#include <string_view>

namespace platform {

// Test hook: when the environment variable VEXAR_IAP_KILL_AT names `point`, the process ends at
// once (exit status 9), as if killed there. Points: "payment" (the store has taken the payment),
// "pending" (the game has noted the purchase to grant), "grant" (the grant is stored, the store
// not yet told).
void KillPoint(std::string_view point);

}  // namespace platform
