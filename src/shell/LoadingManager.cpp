/*
 * Fills the pause between entering gameplay and the start of the level. Init raises the overlay
 * and starts RunProgress, which shows one random line of the tips asset, waits, takes the overlay
 * down and calls startLevel. A missing or blank tips asset is logged and costs only the tip, not
 * the level.
 */
#include "shell/LoadingManager.h"

#include <spdlog/spdlog.h>

#include <cctype>

#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\n\r\f\v");
    return s.substr(first, last - first + 1);
}
}  // namespace

std::vector<std::string> LoadingManager::SplitTips(std::string_view text) {
    std::vector<std::string> lines;
    text = Trim(text);
    std::size_t start = 0;
    // The pair \r\n needs no case of its own: in "A\r\nB" the piece between the two characters is
    // empty and is dropped, leaving "A" and "B". Empty text gives no lines.
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty()) lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

engine::Catalogue::Args LoadingManager::TipArgs(std::string_view tip) { return {{"tip", std::string(Trim(tip)), true, true}}; }

std::string LoadingManager::FormatTip(std::string_view tip) { return engine::Catalogue::Format(kTipPattern, TipArgs(tip)); }

bool LoadingManager::loading() const { return gameObject().activeInHierarchy(); }

void LoadingManager::Init() {
    gameObject().SetActive(true);
    // The wait in RunProgress counts game time, so a time scale left at zero would keep the
    // overlay up.
    engine::Time::timeScale = 1.f;
    StartRoutine(RunProgress());
    if (onShown) onShown();
}

engine::Routine LoadingManager::RunProgress() {
    value = 0.f;
    std::string error;
    const auto text = engine::Resources::LoadText(kTipsAsset, &error);
    const std::vector<std::string> tips = text ? SplitTips(*text) : std::vector<std::string>{};
    if (tips.empty()) {
        spdlog::error("LoadingManager: {}", text ? std::string("Tut.txt has no tip lines (it needs at least one)")
                                                 : (error.empty() ? std::string("Tut.txt not found") : error));
        if (txtTips) txtTips->SetText(N_("Tips:"));
    } else {
        const int index = engine::Random::Tips().Range(0, static_cast<int>(tips.size()));
        if (txtTips) txtTips->SetText(kTipPattern, TipArgs(tips[static_cast<std::size_t>(index)]));
    }
    if (onBegin) onBegin();
    co_await engine::WaitForSeconds{kLoadSeconds};
    if (onRelease) onRelease();
    // Lowered before startLevel, so loading() is already false while the level is built. No
    // further wait may follow, as a routine stops with its object.
    gameObject().SetActive(false);
    if (startLevel) startLevel();
}

}  // namespace game
