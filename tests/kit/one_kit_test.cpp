#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Finding {
    std::string file;
    int line;
    std::string text;
};

// Lines of the game's sources (the engine and the kit itself left out) that match `pattern`.
std::vector<Finding> Scan(const std::regex& pattern) {
    std::vector<Finding> found;
    const fs::path src = fs::path(VEXAR_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        if (rel.rfind("engine/", 0) == 0 || rel.rfind("kit/", 0) == 0) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (std::regex_search(line, pattern)) found.push_back({rel, n, line});
    }
    return found;
}

std::string Report(const std::vector<Finding>& found) {
    std::ostringstream out;
    for (const Finding& f : found) out << "src/" << f.file << ":" << f.line << ": " << f.text << "\n";
    return out.str();
}

}  // namespace

// Screens build their texts, buttons, pills and dialogs with the kit (kit/Widgets.h), so every
// screen keeps the one look; the engine's positional builders are the kit's to call.
TEST(OneKit, ScreensUseTheKitsWidgets) {
    const std::regex builder(R"((UiBuilder|UB)::Make(Text|Title|Label|Button|PillButton|Dialog)\s*\()");
    const auto found = Scan(builder);
    EXPECT_TRUE(found.empty()) << "use kit::Text / kit::Button / kit::IconPill / kit::Dialog / kit::Card instead:\n"
                               << Report(found);
}

// Named colours live in the kit's table (kit/Style.h), not in a screen of their own.
TEST(OneKit, NamedColoursLiveInTheKitsTable) {
    const std::regex colour(R"(glm::vec4\s+k[A-Z]\w*\s*\{)");
    const auto found = Scan(colour);
    EXPECT_TRUE(found.empty()) << "add the colour to kit::colour instead:\n" << Report(found);
}
