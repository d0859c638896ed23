// A submission's body from arbitrary bytes: a run or a reason naming the field, never a throw; a
// run that reads writes and reads back as itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "net/SignedRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    net::SignedRun run;
    std::string error;
    if (!net::ParseSignedRun(body, run, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    (void)net::CheckSignature(run);
    net::SignedRun again;
    if (!net::ParseSignedRun(net::ToJson(run), again, error)) __builtin_trap();
    if (again.player != run.player || again.name != run.name || again.level != run.level || again.replay != run.replay ||
        again.sig != run.sig)
        __builtin_trap();
    return 0;
}
