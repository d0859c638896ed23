#include "platform/PlatformViews.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Modal.h"
#include "platform/HouseAds.h"
#include "platform/LocalGamesService.h"
#include "platform/SimulatedStore.h"
#include "platform/Platform.h"

namespace platform {

using engine::UiBuilder;
using engine::UiRect;

namespace {

HouseAds* House() { return dynamic_cast<HouseAds*>(&Platform::ads()); }
SimulatedStore* Store() { return dynamic_cast<SimulatedStore*>(&Platform::store()); }
LocalGamesService* Games() { return dynamic_cast<LocalGamesService*>(&Platform::games()); }

}  // namespace

void PlatformHost::Update() { Platform::Tick(static_cast<double>(engine::Time::unscaledDeltaTime)); }

// ---- house ads ----

HouseAdsView* HouseAdsView::Build(engine::Transform* parent, std::function<void()> clickSound) {
    engine::RectTransform* root = UiBuilder::MakeRect(parent, "HouseAds", UiRect::Fill());
    auto* view = root->gameObject().AddComponent<HouseAdsView>();
    view->clickSound = std::move(clickSound);

    // Banner: a tappable strip of our own promo along the bottom edge.
    engine::Button* strip = UiBuilder::MakeIconButton(root, "Banner", UiBuilder::LoadSprite("Sprites/ui/ad_banner"),
                                                      nullptr, UiRect::Bottom(32.f, 720.f, 64.f));
    if (auto* art = strip->gameObject().GetComponent<engine::Image>()) art->preserveAspect = false;
    engine::Text* line1 = UiBuilder::MakeText(strip, "txtPromo", UiRect::At(330.f, 21.f, 420.f, 32.f),
                                              "VEXAR RAID: ENDLESS MODE", 28, engine::Text::FontKind::Display);
    line1->color = {1.f, 0.92f, 0.55f, 1.f};
    line1->outline = true;
    engine::Text* line2 = UiBuilder::MakeText(strip, "txtPromo2", UiRect::At(330.f, 46.f, 420.f, 24.f),
                                              "How long can you hold the line?", 21);
    line2->outline = true;
    strip->onClick.AddListener([view] {
        if (view->clickSound) view->clickSound();
        if (HouseAds* ads = House()) ads->TapBanner();
    });
    view->banner = &strip->gameObject();
    view->banner->SetActive(false);

    // Full-screen ad.
    engine::RectTransform* ov = UiBuilder::MakeRect(root, "AdOverlay", UiRect::Fill());
    ov->gameObject().AddComponent<engine::Modal>();
    UiBuilder::MakeOverlay(ov, "Dim", {0.01f, 0.0f, 0.05f, 0.94f});
    engine::Image* art = UiBuilder::MakeImage(ov, "Art", UiRect::Centered(600.f, 760.f, 0.f, -10.f),
                                              "Sprites/ui/ad_promo");
    art->raycastTarget = false;
    view->txtHeadline = UiBuilder::MakeTitle(ov, "txtHeadline", UiRect::Top(150.f, 620.f, 80.f), "VEXAR RAID", 58);
    engine::Text* tagline = UiBuilder::MakeText(ov, "txtTagline", UiRect::Top(215.f, 620.f, 40.f),
                                                "Seven bosses. One pilot. Can you beat them all?", 27);
    tagline->outline = true;
    tagline->color = {0.55f, 0.9f, 1.f, 1.f};
    view->txtCountdown = UiBuilder::MakeText(ov, "txtCountdown", UiRect::Bottom(180.f, 620.f, 50.f), "", 34,
                                             engine::Text::FontKind::Display);
    view->txtCountdown->outline = true;
    view->btnClose = UiBuilder::MakeIconButton(ov, "btnClose", UiBuilder::LoadSprite("Sprites/ui/btn_round"),
                                               UiBuilder::LoadSprite("Sprites/ui/icon_close"),
                                               UiRect::TopRight(70.f, 70.f, 96.f, 96.f));
    view->btnCollect = UiBuilder::MakeButton(ov, "btnCollect", "COLLECT", UiBuilder::LoadSprite("Sprites/ui/btn_green"),
                                             UiRect::Bottom(90.f, 360.f, 104.f));
    auto close = [view] {
        if (view->clickSound) view->clickSound();
        if (HouseAds* ads = House()) ads->Close();
        view->Sync();
    };
    view->btnClose->onClick.AddListener(close);
    view->btnCollect->onClick.AddListener(close);
    view->overlay = &ov->gameObject();
    view->overlay->SetActive(false);
    return view;
}

std::string HouseAdsView::OverlayName() {
    HouseAds* ads = House();
    auto kind = ads ? ads->Showing() : std::nullopt;
    if (!kind) return {};
    return *kind == AdKind::Interstitial ? kInterstitialName : kRewardedName;
}

bool HouseAdsView::Back() {
    HouseAds* ads = House();
    if (!ads || !ads->Showing()) return false;
    if (ads->CanClose()) {
        ads->Close();
        if (instance_) instance_->Sync();
    }
    return true;
}

void HouseAdsView::Sync() {
    HouseAds* ads = House();
    const bool showBanner = ads && ads->VisibleBanner();
    if (banner && banner->activeSelf() != showBanner) banner->SetActive(showBanner);
    auto kind = ads ? ads->Showing() : std::nullopt;
    if (overlay && overlay->activeSelf() != kind.has_value()) overlay->SetActive(kind.has_value());
    if (!kind) return;
    // The overlay is drawn over everything else of the canvas.
    transform().SetAsLastSibling();
    const int secs = static_cast<int>(std::ceil(ads->Remaining()));
    if (*kind == AdKind::Interstitial) {
        txtHeadline->SetText("VEXAR RAID");
        txtCountdown->SetText(ads->CanClose() ? "Back to the fight!" : "Close in " + std::to_string(secs));
        btnClose->SetInteractable(ads->CanClose());
        btnCollect->gameObject().SetActive(false);
    } else {
        txtHeadline->SetText(ads->RewardEarned() ? "REWARD EARNED!" : "WATCH TO EARN");
        txtCountdown->SetText(ads->RewardEarned() ? "" : "Reward in " + std::to_string(secs));
        btnClose->SetInteractable(true);
        btnCollect->gameObject().SetActive(ads->RewardEarned());
    }
    if (auto* icon = btnClose->transform().Find("Icon"))
        if (auto* img = icon->gameObject().GetComponent<engine::Image>()) img->SetGrey(!btnClose->GetInteractable());
    if (auto* img = btnClose->gameObject().GetComponent<engine::Image>()) img->SetGrey(!btnClose->GetInteractable());
}

// ---- store ----

StoreView* StoreView::Build(engine::Transform* parent, std::function<void()> clickSound) {
    engine::RectTransform* root = UiBuilder::MakeRect(parent, "StoreConfirm", UiRect::Fill());
    auto* view = root->gameObject().AddComponent<StoreView>();
    view->clickSound = std::move(clickSound);
    engine::RectTransform* dialog = UiBuilder::MakeRect(root, "Dialog", UiRect::Fill());
    dialog->gameObject().AddComponent<engine::Modal>();
    UiBuilder::MakeOverlay(dialog, "Dim", {0.f, 0.f, 0.02f, 0.75f});
    engine::Image* panel = UiBuilder::MakePanel(dialog, "Panel", UiRect::Centered(600.f, 560.f));
    engine::Image* ribbon =
        UiBuilder::MakeImage(panel, "Header", UiRect::Top(0.f, 480.f, 100.f), "Sprites/ui/panel_header");
    ribbon->raycastTarget = false;
    engine::Text* title = UiBuilder::MakeTitle(ribbon, "Title", UiRect::At(240.f, 43.f, 340.f, 56.f), "CONFIRM", 42);
    title->color = {1.f, 1.f, 1.f, 1.f};
    engine::Text* ask = UiBuilder::MakeText(panel, "txtAsk", UiRect::Top(110.f, 520.f, 40.f), "Buy this item?", 30);
    ask->outline = true;
    view->txtProduct = UiBuilder::MakeTitle(panel, "txtProduct", UiRect::Top(175.f, 520.f, 64.f), "", 50);
    engine::Image* box = UiBuilder::MakePanel(panel, "PriceBox", UiRect::Top(265.f, 300.f, 84.f),
                                              UiBuilder::LoadSprite("Sprites/ui/panel_light"));
    box->raycastTarget = false;
    view->txtPrice = UiBuilder::MakeText(box, "txtPrice", UiRect::Fill(), "", 46, engine::Text::FontKind::Display);
    view->txtPrice->outline = true;
    engine::Text* note = UiBuilder::MakeText(panel, "txtNote", UiRect::Top(335.f, 520.f, 30.f),
                                             "Simulated store: no real money is charged.", 22);
    note->color = {0.7f, 0.85f, 1.f, 1.f};
    engine::Button* buy = UiBuilder::MakeButton(panel, "btnBuy", "BUY", UiBuilder::LoadSprite("Sprites/ui/btn_green"),
                                                UiRect::Bottom(80.f, 240.f, 100.f, 130.f));
    engine::Button* cancel = UiBuilder::MakeButton(panel, "btnCancel", "CANCEL",
                                                   UiBuilder::LoadSprite("Sprites/ui/btn_red"),
                                                   UiRect::Bottom(80.f, 240.f, 100.f, -130.f));
    buy->onClick.AddListener([view] {
        if (view->clickSound) view->clickSound();
        if (SimulatedStore* st = Store()) st->Confirm();
        view->LateUpdate();
    });
    cancel->onClick.AddListener([view] {
        if (view->clickSound) view->clickSound();
        if (SimulatedStore* st = Store()) st->Cancel();
        view->LateUpdate();
    });
    view->dialog = &dialog->gameObject();
    view->dialog->SetActive(false);
    return view;
}

std::string StoreView::OverlayName() {
    SimulatedStore* st = Store();
    return st && st->Confirming() ? kName : "";
}

bool StoreView::Back() {
    SimulatedStore* st = Store();
    if (!st || !st->Confirming()) return false;
    st->Cancel();
    return true;
}

void StoreView::LateUpdate() {
    SimulatedStore* st = Store();
    const Product* p = st ? st->Confirming() : nullptr;
    if (dialog->activeSelf() != (p != nullptr)) dialog->SetActive(p != nullptr);
    if (!p) return;
    txtProduct->SetText(p->title);
    txtPrice->SetText(p->priceString);
    transform().SetAsLastSibling();
}

// ---- leaderboard ----

LeaderboardView* LeaderboardView::Build(engine::Transform* parent, std::function<void()> clickSound) {
    engine::RectTransform* root = UiBuilder::MakeRect(parent, "Leaderboard", UiRect::Fill());
    auto* view = root->gameObject().AddComponent<LeaderboardView>();
    view->clickSound = std::move(clickSound);
    engine::RectTransform* screen = UiBuilder::MakeRect(root, "Screen", UiRect::Fill());
    screen->gameObject().AddComponent<engine::Modal>();
    UiBuilder::MakeOverlay(screen, "Dim", {0.f, 0.f, 0.02f, 0.78f});
    engine::Image* panel = UiBuilder::MakePanel(screen, "Panel", UiRect::Centered(640.f, 1020.f, 0.f, 10.f));
    engine::Image* ribbon =
        UiBuilder::MakeImage(panel, "Header", UiRect::Top(0.f, 480.f, 100.f), "Sprites/ui/panel_header");
    ribbon->raycastTarget = false;
    engine::Text* title = UiBuilder::MakeTitle(ribbon, "Title", UiRect::At(240.f, 43.f, 340.f, 56.f), "TOP SCORES", 42);
    title->color = {1.f, 1.f, 1.f, 1.f};
    engine::Image* trophy =
        UiBuilder::MakeImage(panel, "imgTrophy", UiRect::Top(120.f, 90.f, 90.f), "Sprites/ui/icon_trophy");
    trophy->preserveAspect = true;
    trophy->raycastTarget = false;
    for (int i = 0; i < kRows; ++i) {
        const float y = 215.f + 72.f * static_cast<float>(i);
        engine::Image* row = UiBuilder::MakeImage(panel, "Row" + std::to_string(i + 1), UiRect::Top(y, 560.f, 64.f),
                                                  "Sprites/ui/panel_light");
        row->type = engine::Image::Type::Sliced;
        row->raycastTarget = false;
        engine::Text* rank = UiBuilder::MakeText(row, "txtRank", UiRect::At(44.f, 32.f, 60.f, 44.f), "", 32,
                                                 engine::Text::FontKind::Display);
        rank->outline = true;
        engine::Text* score = UiBuilder::MakeText(row, "txtScore", UiRect::At(200.f, 32.f, 220.f, 44.f), "", 34,
                                                  engine::Text::FontKind::Display, engine::Text::HAlign::Left);
        score->outline = true;
        score->color = {1.f, 1.f, 1.f, 1.f};
        engine::Text* date = UiBuilder::MakeText(row, "txtDate", UiRect::At(420.f, 32.f, 230.f, 40.f), "", 24,
                                                 engine::Text::FontKind::Body, engine::Text::HAlign::Right);
        date->outline = true;
        engine::Image* mark =
            UiBuilder::MakeImage(row, "imgNew", UiRect::At(548.f, 14.f, 44.f, 44.f), "Sprites/ui/icon_star");
        mark->preserveAspect = true;
        mark->raycastTarget = false;
        view->rows.push_back(&row->gameObject());
        view->rowImages.push_back(row);
        view->txtRank.push_back(rank);
        view->txtScore.push_back(score);
        view->txtDate.push_back(date);
        view->newMarks.push_back(&mark->gameObject());
    }
    view->txtEmpty = UiBuilder::MakeText(panel, "txtEmpty", UiRect::Top(420.f, 520.f, 120.f),
                                         "No scores yet.\nWin a level to get on the board!", 32);
    view->txtEmpty->outline = true;
    engine::Button* close = UiBuilder::MakeButton(panel, "btnClose", "CLOSE", UiBuilder::LoadSprite("Sprites/ui/btn_red"),
                                                  UiRect::Bottom(70.f, 300.f, 96.f));
    close->onClick.AddListener([view] {
        if (view->clickSound) view->clickSound();
        view->Close();
    });
    view->screen = &screen->gameObject();
    view->screen->SetActive(false);
    return view;
}

std::string LeaderboardView::OverlayName() {
    LocalGamesService* g = Games();
    return g && g->leaderboardOpen() ? kName : "";
}

bool LeaderboardView::Back() {
    LocalGamesService* g = Games();
    if (!g || !g->leaderboardOpen()) return false;
    g->CloseLeaderboard();
    return true;
}

void LeaderboardView::Close() {
    if (LocalGamesService* g = Games()) g->CloseLeaderboard();
    LateUpdate();
}

void LeaderboardView::Fill() {
    LocalGamesService* g = Games();
    const auto top = g ? g->Top(kRows) : std::vector<LocalGamesService::Entry>{};
    const long long newest = g ? g->Newest() : -1;
    const engine::SpritePtr plain = UiBuilder::LoadSprite("Sprites/ui/panel_light");
    const engine::SpritePtr gold = UiBuilder::LoadSprite("Sprites/ui/panel_gold");
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool used = i < top.size();
        rows[i]->SetActive(used);
        if (!used) continue;
        const bool isNew = top[i].order == newest;
        txtRank[i]->SetText(std::to_string(i + 1));
        txtScore[i]->SetText(std::to_string(top[i].score));
        // "2027-01-05T09:30:00" reads as "2027-01-05 09:30".
        std::string date = top[i].date.substr(0, 16);
        if (date.size() > 10) date[10] = ' ';
        txtDate[i]->SetText(date);
        rowImages[i]->SetSprite(isNew ? gold : plain);
        newMarks[i]->SetActive(isNew);
    }
    txtEmpty->gameObject().SetActive(top.empty());
}

void LeaderboardView::LateUpdate() {
    const bool open = !OverlayName().empty();
    if (open && !shown_) Fill();
    shown_ = open;
    if (screen->activeSelf() != open) screen->SetActive(open);
    if (open) transform().SetAsLastSibling();
}

// ---- notifications ----

NotificationToast* NotificationToast::Build(engine::Transform* parent) {
    engine::RectTransform* root = UiBuilder::MakeRect(parent, "Toast", UiRect::Fill());
    auto* toast = root->gameObject().AddComponent<NotificationToast>();
    engine::Image* panel = UiBuilder::MakePanel(root, "Panel", UiRect::Top(110.f, 640.f, 130.f));
    panel->raycastTarget = false;
    engine::Image* bell = UiBuilder::MakeImage(panel, "Icon", UiRect::TopLeft(62.f, 65.f, 84.f, 84.f),
                                               "Sprites/ui/icon_bell");
    bell->preserveAspect = true;
    bell->raycastTarget = false;
    toast->txtTitle = UiBuilder::MakeText(panel, "txtTitle", UiRect::At(370.f, 42.f, 500.f, 44.f), "", 34,
                                          engine::Text::FontKind::Display, engine::Text::HAlign::Left);
    toast->txtTitle->color = UiBuilder::style().titleColor;
    toast->txtTitle->outline = true;
    toast->txtBody = UiBuilder::MakeText(panel, "txtBody", UiRect::At(370.f, 90.f, 500.f, 40.f), "", 26,
                                         engine::Text::FontKind::Body, engine::Text::HAlign::Left);
    toast->txtBody->outline = true;
    toast->panel = &panel->gameObject();
    toast->panel->SetActive(false);
    return toast;
}

void NotificationToast::Awake() {
    Platform::notifications().SetOnDelivered([this](const Notification& n) { queue_.push_back(n); });
}

void NotificationToast::OnDestroy() { Platform::notifications().SetOnDelivered(nullptr); }

void NotificationToast::Update() {
    if (!panel) return;
    if (panel->activeSelf()) {
        shown_ += engine::Time::unscaledDeltaTime;
        if (shown_ < kShowSeconds) return;
        panel->SetActive(false);
        queue_.pop_front();
    }
    if (queue_.empty()) return;
    shown_ = 0.f;
    txtTitle->SetText(queue_.front().title);
    txtBody->SetText(queue_.front().body);
    panel->SetActive(true);
    transform().SetAsLastSibling();
}

}  // namespace platform
