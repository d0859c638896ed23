// Test programs that link the whole game get the upward calls wired before their first test, as
// the program does at start.
#include <gtest/gtest.h>

#include "app/Wiring.h"

namespace {

struct WiredGame : ::testing::Environment {
    void SetUp() override { game::WireUpwardCalls(); }
};

[[maybe_unused]] ::testing::Environment* const kWired = ::testing::AddGlobalTestEnvironment(new WiredGame);

}  // namespace
