#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>

#include "E2eSupport.h"

namespace {
// Standard output and error of a shell command, and its exit status.
e2e::Result Shell(const std::string& cmd) {
    e2e::Result r;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}
}  // namespace

// `make play` is for playing: it builds the game alone, not the tests, benchmarks and tools.
TEST(Start, MakePlayBuildsOnlyTheGame) {
    e2e::Result r = Shell("make -n -C '" + std::string(VEXAR_SOURCE_DIR) + "' play");
    ASSERT_EQ(r.status, 0) << r.out;
    std::istringstream lines(r.out);
    std::string line;
    int builds = 0;
    while (std::getline(lines, line)) {
        if (line.find("cmake --build") == std::string::npos) continue;
        ++builds;
        EXPECT_NE(line.find("--target vexar-raid"), std::string::npos) << line;
    }
    EXPECT_GT(builds, 0) << r.out;
}
