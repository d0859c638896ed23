/*
 * Computes a checksum over the names and contents of the JSON files under Data and Maps. It is
 * worked out on the first call and kept, so files changed later in the same run do not alter it.
 */
#include "replay/DataVersion.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "engine/resources/Resources.h"

namespace game::replay {

namespace fs = std::filesystem;

const std::string& DataVersion() {
    static const std::string version = [] {
        std::uint64_t h = 14695981039346656037ull;
        auto mix = [&h](const std::string& bytes) {
            for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
            h = (h ^ 0xffu) * 1099511628211ull;  // ends the piece, so "ab"+"c" differs from "a"+"bc"
        };
        const fs::path root = engine::Resources::root();
        std::vector<fs::path> files;
        for (const char* dir : {"Data", "Maps"}) {
            std::error_code ec;
            for (fs::recursive_directory_iterator it(root / dir, ec), end; !ec && it != end; it.increment(ec))
                if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
        }
        // Directory order can differ between machines, and the hash depends on order.
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            // The path is hashed relative to the root with forward slashes, so neither the install
            // place nor the platform's separator matters.
            mix(f.lexically_relative(root).generic_string());
            std::ifstream in(f, std::ios::binary);
            mix(std::string(std::istreambuf_iterator<char>(in), {}));
        }
        return fmt::format("d-{:016x}", h);
    }();
    return version;
}

}  // namespace game::replay
