#pragma once
#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace platform {
class IAnalytics;
}

namespace game {

// Turns game moments into analytics events with fixed names. Every operation sends exactly one
// event to the analytics service. The first one to wake registers; a later duplicate destroys
// its own object. The service is the local provider (<data dir>/analytics.jsonl) unless one was
// set with SetService.
class AnalyticsManager : public engine::Behaviour {
public:
    static AnalyticsManager* Instance() { return instance_.get(); }

    // The service every manager sends to (tests set their own); null sends nothing.
    static void SetService(std::shared_ptr<platform::IAnalytics> service) { service_ = std::move(service); }
    static platform::IAnalytics* service() { return service_.get(); }
    static std::shared_ptr<platform::IAnalytics> sharedService() { return service_; }

    std::string iapBuyComplete = "iap_buy_complete_";
    std::string iapBuyFail = "iap_buy_fail_";
    std::string strWatchVideo = "reward_video_";
    std::array<std::string, 3> strVideo{"x2_spin", "x2_daily_reward", "save_me"};
    std::string strBuyPlane = "buy_plane_";
    std::array<std::string, 3> strPlane{"1", "2", "3"};
    std::string strUpgradePower = "upgrade_power_";
    std::string strSpin = "spin_";
    std::array<std::string, 3> strSpinBy{"free", "coin", "video"};
    std::string strShowRate = "rate_show";
    std::string strRateClick = "rate_click_rate_app";
    std::string strRateLater = "rate_later";
    std::string strClickSpin = "spin_click";
    std::string strDailyReward = "daily_reward_click";
    std::string strClickIAPShop = "iap_click";
    std::string strClickRanking = "ranking_click";
    std::string strClickShopPlane = "plane_shop_click";
    std::string strModeClassic = "mode_classic_play";
    std::string strModeInfinity = "mode_infinity_play";
    std::string strWinClassic = "win";
    std::string strLoseClassic = "lose";
    std::string strTutComplete = "tut_complete";

    void Awake() override;
    void OnDestroy() override;

    void LogBuyIAPComplete(std::string_view a_PackageName);
    void LogBuyIAPFail(std::string_view a_PackageName);
    void LogWatchVideo(int a_Id);
    void LogBuyPlane(int a_Id);
    void LogUpgradePower(int a_Level);
    void LogSpin(int a_Id);
    void LogShowRate();
    void LogClickRateApp();
    void LogRateLater();
    void LogSpinClick();
    void LogSpinDailyClick();
    void LogIAPShopClick();
    void LogRankingClick();
    void LogPlaneShopClick();
    void LogPlayModeClassic();
    void LogPlayModeInfinity();
    void LogWin(int a_Level);
    void LogLose(int a_Level);
    void LogSaveMe(int a_Level);
    void LogTutComplete();
    void LogShowPopup();

private:
    void Send(std::string_view name);
    void Send(std::string_view name, const nlohmann::json& params);
    // strs[index] appended to prefix; nothing is sent for an index outside the list.
    void SendIndexed(const char* op, const std::string& prefix, const std::array<std::string, 3>& strs, int index);

    static inline engine::Ref<AnalyticsManager> instance_;
    static inline std::shared_ptr<platform::IAnalytics> service_;
};

}  // namespace game
