/*
 * Wires the services into the scene and exposes them to automation. BuildServices installs the
 * platform providers and creates the manager objects, BuildServiceViews adds the views on the
 * canvas, and RegisterServicesAutomation adds a state writer and four ops. The automation lambdas
 * capture nothing and look up the house ads and the managers on each call, so a manager that is
 * absent or was replaced needs no new registration.
 */
#include "services/ServicesSetup.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "platform/HouseAds.h"
#include "platform/INotifications.h"
#include "platform/Platform.h"
#if VEXAR_ONLINE
#include "platform/OnlineBoardView.h"
#endif
#include "platform/PlatformViews.h"
#include "services/GPGSManager.h"
#include "services/IAPManager.h"
#include "services/ToolManager.h"
#include "shell/SoundManager.h"

namespace game {

using platform::Platform;

namespace {

// Null when the installed ad provider is of another type, since a pointer dynamic_cast then yields
// null; callers test for it.
platform::HouseAds* House() { return dynamic_cast<platform::HouseAds*>(&Platform::ads()); }

// Given to the views as their click callback; it looks up the sound manager at each click and
// stays silent when there is none.
void Click() {
    if (auto* sm = SoundManager::Instance()) sm->PlayClickButton();
}

}  // namespace

void BuildServices(engine::Scene& scene, engine::Transform* managers) {
    // Providers are installed ahead of the managers because ToolManager and IAPManager reach for
    // Platform in their Start. With no current application this step is skipped.
    if (const engine::Application* app = engine::Application::current()) {
        const auto& o = app->options();
        Platform::InstallDesktop({app->dataDir(), o.ads, o.remoteConfig, o.leaderboardUrl});
    }
    scene.CreateObject("Platform", managers)->AddComponent<platform::PlatformHost>();
    auto* tool = scene.CreateObject("ToolManager", managers)->AddComponent<ToolManager>();
    // Must be set before the remote fetch completes: ToolManager::FetchComplete takes its ad
    // switches and unit ids from here, while its Awake does not read them.
    tool->gameSetting = GameSetting::Shipped();
    scene.CreateObject("GPGSManager", managers)->AddComponent<GPGSManager>();
    scene.CreateObject("IAPManager", managers)->AddComponent<IAPManager>();
}

void BuildServiceViews(engine::Scene&, engine::Transform* canvas) {
    platform::LeaderboardView::Build(canvas, Click);
#if VEXAR_ONLINE
    platform::OnlineBoardView::Build(canvas, Click);
#endif
    platform::StoreView::Build(canvas, Click);
    platform::HouseAdsView::Build(canvas, Click);
    platform::NotificationToast::Build(canvas);
}

void RegisterServicesAutomation(engine::Application& app) {
    app.AddStateWriter([](nlohmann::json& s) {
        platform::HouseAds* ads = House();
        s["banner"] = ads && ads->VisibleBanner() != nullptr;
        // Later writes to "overlay" win: an open store confirmation replaces the leaderboard's
        // name, and a house ad on show replaces both.
        if (const std::string board = platform::LeaderboardView::OverlayName(); !board.empty()) s["overlay"] = board;
        if (const std::string confirm = platform::StoreView::OverlayName(); !confirm.empty()) s["overlay"] = confirm;
        if (GPGSManager* g = GPGSManager::instance()) s["signedIn"] = g->isLogin;
        if (const std::string name = platform::HouseAdsView::OverlayName(); !name.empty()) {
            s["overlay"] = name;
            s["ad"] = {{"kind", platform::ToString(*ads->Showing())},
                       {"remaining", ads->Remaining()},
                       {"canClose", ads->CanClose()},
                       {"rewardEarned", ads->RewardEarned()}};
        } else {
            // Written as null so that the key is present either way, while this writer leaves
            // "overlay" out when nothing is open.
            s["ad"] = nullptr;
        }
    });

    // {"op":"ad","action":"finish|close|tap"}: play the shown ad to its end (a rewarded video
    // pays), press its close button, or tap the banner.
    app.automation().Register("ad", [](const nlohmann::json& c) {
        const std::string action = engine::Automation::StringField(c, "action");
        platform::HouseAds* ads = House();
        if (!ads) throw engine::Automation::Error("ad: the house ad network is not installed");
        // Tap is handled first since it needs a banner, whereas finish and close need an ad
        // reported by Showing().
        if (action == "tap") {
            if (!ads->VisibleBanner()) throw engine::Automation::Error("ad: no banner on screen");
            ads->TapBanner();
            return nlohmann::json{{"action", action}};
        }
        if (action != "finish" && action != "close")
            throw engine::Automation::Error("ad: action must be finish, close or tap, got \"" + action + "\"");
        // Read before the ad ends, because the reply still names its kind afterwards.
        auto kind = ads->Showing();
        if (!kind) throw engine::Automation::Error("ad: no ad on screen");
        // Only close is bound by CanClose; finish skips this test.
        if (action == "close" && !ads->CanClose())
            throw engine::Automation::Error("ad: the interstitial can be closed after its countdown");
        if (action == "finish")
            ads->Finish();
        else
            ads->Close();
        if (auto* view = platform::HouseAdsView::instance()) view->Sync();
        return nlohmann::json{{"action", action}, {"kind", platform::ToString(*kind)}, {"rewarded", ads->RewardEarned()}};
    });

    // {"op":"ads"}: every request the house network received, and the ad manager's fields.
    app.automation().Register("ads", [](const nlohmann::json&) {
        nlohmann::json out;
        nlohmann::json reqs = nlohmann::json::array();
        // Another ad provider yields an empty request list here, not an error as in the "ad" op.
        if (platform::HouseAds* ads = House())
            for (const auto& r : ads->requests())
                reqs.push_back({{"kind", platform::ToString(r.kind)}, {"unit", r.unitId}, {"filled", r.filled}});
        out["requests"] = reqs;
        if (ToolManager* t = ToolManager::instance()) {
            out["popup_order"] = t->flagPopupAds;
            out["rewardvideo_order"] = t->flagRewardAds;
            out["flagIronsource"] = t->flagIronsource;
            out["timeInterval"] = t->timeInterval;
            out["interstitialLoaded"] = t->interstitial && t->interstitial->IsLoaded();
            // Stricter than the interstitial field: it is also false while flagRewardAds is not 0
            // or AdMob is switched off.
            out["rewardedLoaded"] = t->IsRewardVideoReady();
        }
        return out;
    });

    // {"op":"notify","title":T,"body":B,"seconds":S} schedules a local notification.
    app.automation().Register("notify", [](const nlohmann::json& c) {
        const std::string title = engine::Automation::StringField(c, "title");
        // The body is optional: missing or not a string, it becomes empty.
        const std::string body = c.contains("body") && c["body"].is_string() ? c["body"].get<std::string>() : "";
        const auto& sec = engine::Automation::Field(c, "seconds");
        // The type is tested first because get<double> throws its own exception on a string. 0
        // passes, -1 is refused.
        if (!sec.is_number() || sec.get<double>() < 0.0)
            throw engine::Automation::Error("notify: \"seconds\" must be a number >= 0");
        return nlohmann::json{{"id", Platform::notifications().Schedule(title, body, sec.get<double>())}};
    });
    app.automation().Register("notifications", [](const nlohmann::json&) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& n : Platform::notifications().Pending())
            list.push_back({{"id", n.id}, {"title", n.title}, {"body", n.body}, {"due", n.due}});
        return nlohmann::json{{"pending", list}};
    });
}

}  // namespace game
