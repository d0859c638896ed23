// Stored player records read back from arbitrary text; a record that reads must write and read again.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/RecordJson.h"

namespace {
template <class T>
void RoundTrip(std::string_view text) {
    T record{};
    std::string error;
    if (!game::RecordJson::Read(text, record, &error)) return;
    T again{};
    if (!game::RecordJson::Read(game::RecordJson::Write(record), again, &error)) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip<game::UpgradeData>(text);
    RoundTrip<game::Daily>(text);
    RoundTrip<game::Spin>(text);
    RoundTrip<game::NextDay>(text);
    return 0;
}
