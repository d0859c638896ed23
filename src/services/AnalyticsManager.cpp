/*
 * Builds an event name, and for some events a small JSON parameter, from each game moment and
 * hands it to the shared analytics service. All calls end in the two-argument Send, which drops
 * the event when there is no service. The service is static, so it outlives a manager and is
 * shared by the next one.
 */
#include "services/AnalyticsManager.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "platform/LocalAnalytics.h"

namespace game {

void AnalyticsManager::Awake() {
    if (instance_ && instance_.get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    // A service set before the first manager wakes is kept, and so is one created by an earlier
    // manager.
    if (!service_) {
        auto* app = engine::Application::current();
        if (app && !app->dataDir().empty())
            service_ = std::make_shared<platform::LocalAnalytics>(std::filesystem::path(app->dataDir()) /
                                                                  platform::LocalAnalytics::kFileName);
        else
            spdlog::warn("analytics: no data directory; events are not recorded");
    }
}

void AnalyticsManager::OnDestroy() {
    // A duplicate being destroyed must not clear the registration of the manager that stays.
    if (instance_.raw() == this) instance_.reset();
}

void AnalyticsManager::Send(std::string_view name) { Send(name, nlohmann::json::object()); }

void AnalyticsManager::Send(std::string_view name, const nlohmann::json& params) {
    if (service_) service_->LogEvent(name, params);
}

void AnalyticsManager::SendIndexed(const char* op, const std::string& prefix, const std::array<std::string, 3>& strs,
                                   int index) {
    // Checked before the cast, since a negative index would turn into a huge size_t.
    if (index < 0 || index >= static_cast<int>(strs.size())) {
        spdlog::warn("analytics: {}({}) has no event name (0..{}); nothing sent", op, index, strs.size() - 1);
        return;
    }
    Send(prefix + strs[static_cast<size_t>(index)]);
}

void AnalyticsManager::LogBuyIAPComplete(std::string_view a_PackageName) {
    Send(iapBuyComplete + std::string(a_PackageName));
}
void AnalyticsManager::LogBuyIAPFail(std::string_view a_PackageName) { Send(iapBuyFail + std::string(a_PackageName)); }
// An id of 1 gives reward_video_x2_daily_reward.
void AnalyticsManager::LogWatchVideo(int a_Id) { SendIndexed("LogWatchVideo", strWatchVideo, strVideo, a_Id); }
// Ids count from 0 but the names from 1: id 0 sends buy_plane_1.
void AnalyticsManager::LogBuyPlane(int a_Id) { SendIndexed("LogBuyPlane", strBuyPlane, strPlane, a_Id); }

void AnalyticsManager::LogUpgradePower(int a_Level) {
    // The new level travels as the parameter's name, with an empty value.
    nlohmann::json params = nlohmann::json::object();
    // Level 3 sends the name upgrade_power_ with {"3": ""}.
    params[std::to_string(a_Level)] = "";
    Send(strUpgradePower, params);
}

void AnalyticsManager::LogSpin(int a_Id) { SendIndexed("LogSpin", strSpin, strSpinBy, a_Id); }
void AnalyticsManager::LogShowRate() { Send(strShowRate); }
void AnalyticsManager::LogClickRateApp() { Send(strRateClick); }
void AnalyticsManager::LogRateLater() { Send(strRateLater); }
void AnalyticsManager::LogSpinClick() { Send(strClickSpin); }
void AnalyticsManager::LogSpinDailyClick() { Send(strDailyReward); }
void AnalyticsManager::LogIAPShopClick() { Send(strClickIAPShop); }
void AnalyticsManager::LogRankingClick() { Send(strClickRanking); }
void AnalyticsManager::LogPlaneShopClick() { Send(strClickShopPlane); }
void AnalyticsManager::LogPlayModeClassic() { Send(strModeClassic); }
void AnalyticsManager::LogPlayModeInfinity() { Send(strModeInfinity); }
// The level travels as a parameter, {"level": 12} for example, so the event name is the same for
// every level.
void AnalyticsManager::LogWin(int a_Level) { Send(strWinClassic, {{"level", a_Level}}); }
void AnalyticsManager::LogLose(int a_Level) { Send(strLoseClassic, {{"level", a_Level}}); }
void AnalyticsManager::LogSaveMe(int a_Level) { Send("save_me", {{"level", a_Level}}); }
void AnalyticsManager::LogTutComplete() { Send(strTutComplete); }
void AnalyticsManager::LogShowPopup() { Send("showInterstitial"); }

}  // namespace game
