/*
 * Draws the screens of the desktop services: the house ads, the purchase dialog, the local
 * leaderboard and the notification toast. Each Build makes its objects once and leaves them
 * hidden. The ad, store and leaderboard views hold little state of their own: buttons and Back
 * change the service, and Sync or LateUpdate reads it again and switches the objects to match. The
 * toast works the other way round, with the service pushing notifications into its queue.
 * PlatformHost drives the services themselves, once per Update.
 */
#include "platform/PlatformViews.h"

#include <cmath>

#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Modal.h"
#include "kit/Widgets.h"
#include "platform/HouseAds.h"
#include "platform/LocalGamesService.h"
#include "platform/Platform.h"
#include "platform/SimulatedStore.h"

namespace platform {

namespace kit = game::kit;

using engine::UiBuilder;
using engine::UiRect;

namespace {

// The platform dialogs' ribbon titles keep a little more room than the game's.
const UiRect kTitleBand = UiRect::At(240.f, 43.f, 340.f, 56.f);

// These three give null when another kind of service is installed, the do-nothing one for
// instance, and callers must check for it. OnlineGamesService holds a LocalGamesService but does
// not derive from it, so Games is null while the online board is installed.
HouseAds* House() { return dynamic_cast<HouseAds*>(&Platform::ads()); }
SimulatedStore* Store() { return dynamic_cast<SimulatedStore*>(&Platform::store()); }
LocalGamesService* Games() { return dynamic_cast<LocalGamesService*>(&Platform::games()); }

}  // namespace

// Passes on the unscaled frame time, the same clock the toast counts its display time with.
void PlatformHost::Update() { Platform::Tick(static_cast<double>(engine::Time::unscaledDeltaTime)); }

// ---- house ads ----

HouseAdsView* HouseAdsView::Build(engine::Transform* parent, std::function<void()> clickSound) {
    // The component sits on this root while the banner and the overlay are children of it. Sync
    // switches only the children, each on its own, so a banner can stay up with no full-screen ad
    // and the other way round.
    engine::RectTransform* root = UiBuilder::MakeRect(parent, "HouseAds", UiRect::Fill());
    auto* view = root->gameObject().AddComponent<HouseAdsView>();
    view->clickSound = std::move(clickSound);

    // Banner: a tappable strip of our own promo along the bottom edge.
    engine::Button* strip = UiBuilder::MakeIconButton(root, "Banner", UiBuilder::LoadSprite(kit::UiSprite("ad_banner")),
                                                      nullptr, UiRect::Bottom(32.f, 720.f, 64.f));
    // Lets the picture stretch over the whole 720 by 64 strip instead of keeping its own
    // proportions.
    if (auto* art = strip->gameObject().GetComponent<engine::Image>()) art->preserveAspect = false;
    kit::Text(strip, {.name = "txtPromo",
                      .rect = UiRect::At(330.f, 21.f, 420.f, 32.f),
                      .text = N_("VEXAR RAID: ENDLESS MODE"),
                      .size = 28,
                      .colour = kit::colour::kTitle});
    kit::Text(strip, {.name = "txtPromo2",
                      .rect = UiRect::At(330.f, 46.f, 420.f, 24.f),
                      .text = N_("How long can you hold the line?"),
                      .size = 21,
                      .look = kit::look::kBody});
    // The service is looked up on each tap, not captured at build time, because it may have been
    // replaced since. The view is captured as a bare pointer; the button lives below the object
    // that owns it.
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
    engine::Image* art =
        UiBuilder::MakeImage(ov, "Art", UiRect::Centered(600.f, 760.f, 0.f, -10.f), kit::UiSprite("ad_promo"));
    // The picture is decoration and should not take the taps itself.
    art->raycastTarget = false;
    view->txtHeadline = kit::Text(ov, {.name = "txtHeadline",
                                       .rect = UiRect::Top(150.f, 620.f, 80.f),
                                       .text = N_("VEXAR RAID"),
                                       .size = 58,
                                       .colour = kit::colour::kTitle,
                                       .look = kit::look::kTitle});
    kit::Text(ov, {.name = "txtTagline",
                   .rect = UiRect::Top(215.f, 620.f, 40.f),
                   .text = N_("Seven bosses. One pilot. Can you beat them all?"),
                   .size = 27,
                   .colour = kit::colour::kSky,
                   .look = kit::look::kBody});
    view->txtCountdown =
        kit::Text(ov, {.name = "txtCountdown", .rect = UiRect::Bottom(180.f, 620.f, 50.f), .size = 34});
    view->btnClose = kit::RoundButton(
        ov,
        {.name = "btnClose", .rect = UiRect::TopRight(70.f, 70.f, 96.f, 96.f), .icon = kit::UiSprite("icon_close")});
    view->btnCollect = kit::Button(ov, {.name = "btnCollect",
                                        .rect = UiRect::Bottom(90.f, 360.f, 104.f),
                                        .label = N_("COLLECT"),
                                        .sprite = kit::UiSprite("btn_green")});
    // One handler serves both buttons. It does not ask CanClose; for an interstitial Sync keeps
    // btnClose disabled until closing is allowed. The Sync at the end brings the overlay in line
    // at once instead of at the next regular update.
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

// Tells the two ad kinds apart by name and gives an empty string when no full-screen ad shows; the
// banner does not count as an overlay.
std::string HouseAdsView::OverlayName() {
    HouseAds* ads = House();
    auto kind = ads ? ads->Showing() : std::nullopt;
    if (!kind) return {};
    return *kind == AdKind::Interstitial ? kInterstitialName : kRewardedName;
}

bool HouseAdsView::Back() {
    HouseAds* ads = House();
    if (!ads || !ads->Showing()) return false;
    // An ad that may not be closed yet still returns true below, so the press is used up and does
    // not reach the screen under the ad. False means no ad was showing.
    if (ads->CanClose()) {
        ads->Close();
        if (instance_) instance_->Sync();
    }
    return true;
}

// Brings banner, overlay and texts in line with the service. It can be called at any moment and
// repeatedly, since it works from the service's present state and switches an object only when its
// visibility differs.
void HouseAdsView::Sync() {
    HouseAds* ads = House();
    const bool showBanner = ads && ads->VisibleBanner();
    if (banner && banner->activeSelf() != showBanner) banner->SetActive(showBanner);
    auto kind = ads ? ads->Showing() : std::nullopt;
    if (overlay && overlay->activeSelf() != kind.has_value()) overlay->SetActive(kind.has_value());
    // Past this point ads is not null, because kind can only hold a value when the service was
    // found.
    if (!kind) return;
    // The overlay is drawn over everything else of the canvas.
    transform().SetAsLastSibling();
    // Rounded up so the countdown does not show 0 early: 2.1 seconds left reads 3, and 0.2 reads
    // 1.
    const int secs = static_cast<int>(std::ceil(ads->Remaining()));
    if (*kind == AdKind::Interstitial) {
        txtHeadline->SetText(N_("VEXAR RAID"));
        if (ads->CanClose())
            txtCountdown->SetText(N_("Back to the fight!"));
        else
            txtCountdown->SetText(N_("Close in {seconds}"), {{"seconds", std::to_string(secs)}});
        // An interstitial locks its close button until CanClose, and has nothing to collect. The
        // text above changes on the same condition, so the button and the message agree.
        btnClose->SetInteractable(ads->CanClose());
        btnCollect->gameObject().SetActive(false);
    } else {
        txtHeadline->SetText(ads->RewardEarned() ? N_("REWARD EARNED!") : N_("WATCH TO EARN"));
        if (ads->RewardEarned())
            txtCountdown->SetText("");
        else
            txtCountdown->SetText(N_("Reward in {seconds}"), {{"seconds", std::to_string(secs)}});
        // A rewarded ad can be left at any time, even before the reward is earned. COLLECT appears
        // only once RewardEarned is true, at which point the countdown text is emptied.
        btnClose->SetInteractable(true);
        btnCollect->gameObject().SetActive(ads->RewardEarned());
    }
    // Greys the icon and the button's own image together from the final interactable state, so
    // this has to come after both branches. The icon is a child found by name and is skipped if
    // there is none.
    if (auto* icon = btnClose->transform().Find("Icon"))
        if (auto* img = icon->gameObject().GetComponent<engine::Image>()) img->SetGrey(!btnClose->GetInteractable());
    if (auto* img = btnClose->gameObject().GetComponent<engine::Image>()) img->SetGrey(!btnClose->GetInteractable());
}

// ---- store ----

StoreView* StoreView::Build(engine::Transform* parent, std::function<void()> clickSound) {
    // Builds the dialog without a product; title and price are filled in by LateUpdate once the
    // store has a purchase to confirm.
    engine::RectTransform* root = UiBuilder::MakeRect(parent, "StoreConfirm", UiRect::Fill());
    auto* view = root->gameObject().AddComponent<StoreView>();
    view->clickSound = std::move(clickSound);
    engine::RectTransform* dialog = UiBuilder::MakeRect(root, "Dialog", UiRect::Fill());
    dialog->gameObject().AddComponent<engine::Modal>();
    UiBuilder::MakeOverlay(dialog, "Dim", {0.f, 0.f, 0.02f, 0.75f});
    engine::Image* panel = UiBuilder::MakePanel(dialog, "Panel", UiRect::Centered(600.f, 560.f));
    kit::Ribbon(panel, {.title = N_("CONFIRM"), .titleRect = kTitleBand});
    kit::Text(panel, {.name = "txtAsk",
                      .rect = UiRect::Top(110.f, 520.f, 40.f),
                      .text = N_("Buy this item?"),
                      .size = 30,
                      .look = kit::look::kBody});
    view->txtProduct = kit::Text(panel, {.name = "txtProduct",
                                         .rect = UiRect::Top(175.f, 520.f, 64.f),
                                         .size = 50,
                                         .colour = kit::colour::kTitle,
                                         .look = kit::look::kTitle});
    engine::Image* box = UiBuilder::MakePanel(panel, "PriceBox", UiRect::Top(265.f, 300.f, 84.f),
                                              UiBuilder::LoadSprite(kit::UiSprite("panel_light")));
    box->raycastTarget = false;
    view->txtPrice = kit::Text(box, {.name = "txtPrice", .rect = UiRect::Fill(), .size = 46});
    kit::Text(panel, {.name = "txtNote",
                      .rect = UiRect::Top(335.f, 520.f, 30.f),
                      .text = N_("Simulated store: no real money is charged."),
                      .size = 22,
                      .colour = kit::colour::kNote,
                      .look = kit::look::kBare});
    engine::Button* buy = kit::Button(panel, {.name = "btnBuy",
                                              .rect = UiRect::Bottom(80.f, 240.f, 100.f, 130.f),
                                              .label = N_("BUY"),
                                              .sprite = kit::UiSprite("btn_green")});
    engine::Button* cancel = kit::Button(panel, {.name = "btnCancel",
                                                 .rect = UiRect::Bottom(80.f, 240.f, 100.f, -130.f),
                                                 .label = N_("CANCEL"),
                                                 .sprite = kit::UiSprite("btn_red")});
    // The store is told first and LateUpdate is then called by hand, so the dialog follows the
    // store's new state right after the tap. The cancel button below works the same way.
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

// Non-empty only while a purchase waits for an answer, the same condition that LateUpdate shows
// the dialog on.
std::string StoreView::OverlayName() {
    SimulatedStore* st = Store();
    return st && st->Confirming() ? kName : "";
}

// Back counts as a refusal, so the waiting purchase is cancelled and not merely hidden. The dialog
// is left to LateUpdate, which reads the store again. False means there was nothing to confirm and
// the press is free for others.
bool StoreView::Back() {
    SimulatedStore* st = Store();
    if (!st || !st->Confirming()) return false;
    st->Cancel();
    return true;
}

void StoreView::LateUpdate() {
    SimulatedStore* st = Store();
    // Null both when no simulated store is installed and when nothing waits for confirmation;
    // either way the dialog is hidden before the return.
    const Product* p = st ? st->Confirming() : nullptr;
    if (dialog->activeSelf() != (p != nullptr)) dialog->SetActive(p != nullptr);
    if (!p) return;
    // Written on every pass while the dialog is open, so a different product or price shows
    // without closing it first.
    txtProduct->SetText(p->title);
    txtPrice->SetText(p->priceString);
    transform().SetAsLastSibling();
}

// ---- leaderboard ----

LeaderboardView* LeaderboardView::Build(engine::Transform* parent, std::function<void()> clickSound) {
    // Makes a fixed set of kRows empty rows; Fill later reuses them and hides those it has no
    // score for, so no objects are created when the board opens.
    engine::RectTransform* root = UiBuilder::MakeRect(parent, "Leaderboard", UiRect::Fill());
    auto* view = root->gameObject().AddComponent<LeaderboardView>();
    view->clickSound = std::move(clickSound);
    engine::RectTransform* screen = UiBuilder::MakeRect(root, "Screen", UiRect::Fill());
    screen->gameObject().AddComponent<engine::Modal>();
    UiBuilder::MakeOverlay(screen, "Dim", {0.f, 0.f, 0.02f, 0.78f});
    engine::Image* panel = UiBuilder::MakePanel(screen, "Panel", UiRect::Centered(640.f, 1020.f, 0.f, 10.f));
    kit::Ribbon(panel, {.title = N_("TOP SCORES"), .titleRect = kTitleBand});
    kit::Icon(panel,
              {.name = "imgTrophy", .rect = UiRect::Top(120.f, 90.f, 90.f), .sprite = kit::UiSprite("icon_trophy")});
    for (int i = 0; i < kRows; ++i) {
        // Rows are 72 apart and 64 high, which leaves a gap of 8: the first has y 215, the second
        // 287, the third 359.
        const float y = 215.f + 72.f * static_cast<float>(i);
        engine::Image* row = UiBuilder::MakeImage(panel, "Row" + std::to_string(i + 1), UiRect::Top(y, 560.f, 64.f),
                                                  kit::UiSprite("panel_light"));
        row->type = engine::Image::Type::Sliced;
        row->raycastTarget = false;
        engine::Text* rank =
            kit::Text(row, {.name = "txtRank", .rect = UiRect::At(44.f, 32.f, 60.f, 44.f), .size = 32});
        engine::Text* score = kit::Text(
            row,
            {.name = "txtScore", .rect = UiRect::At(200.f, 32.f, 220.f, 44.f), .size = 34, .align = kit::Align::Left});
        engine::Text* date = kit::Text(row, {.name = "txtDate",
                                             .rect = UiRect::At(420.f, 32.f, 230.f, 40.f),
                                             .size = 24,
                                             .align = kit::Align::Right,
                                             .look = kit::look::kBody});
        engine::Image* mark = kit::Icon(
            row, {.name = "imgNew", .rect = UiRect::At(548.f, 14.f, 44.f, 44.f), .sprite = kit::UiSprite("icon_star")});
        // The six lists run in parallel: index i means the same row in each, and Fill relies on
        // it. A new widget per row needs its own push here, once per turn of the loop.
        view->rows.push_back(&row->gameObject());
        view->rowImages.push_back(row);
        view->txtRank.push_back(rank);
        view->txtScore.push_back(score);
        view->txtDate.push_back(date);
        view->newMarks.push_back(&mark->gameObject());
    }
    // Occupies the same area as the rows, so Fill shows it only when the list of scores is empty.
    view->txtEmpty = kit::Text(panel, {.name = "txtEmpty",
                                       .rect = UiRect::Top(420.f, 520.f, 120.f),
                                       .text = N_("No scores yet.\nWin a level to get on the board!"),
                                       .size = 32,
                                       .look = kit::look::kBody});
    engine::Button* close = kit::Button(panel, {.name = "btnClose",
                                                .rect = UiRect::Bottom(70.f, 300.f, 96.f),
                                                .label = N_("CLOSE"),
                                                .sprite = kit::UiSprite("btn_red")});
    close->onClick.AddListener([view] {
        if (view->clickSound) view->clickSound();
        view->Close();
    });
    view->screen = &screen->gameObject();
    view->screen->SetActive(false);
    return view;
}

// The local board is asked first. Only when it is absent or closed does the online hook decide,
// and an unset hook counts as nothing open.
std::string LeaderboardView::OverlayName() {
    LocalGamesService* g = Games();
    if (g && g->leaderboardOpen()) return kName;
    return onlineOverlayName ? onlineOverlayName() : "";
}

bool LeaderboardView::Back() {
    LocalGamesService* g = Games();
    // Follows the order of OverlayName, so a press goes to the online hook only when no local
    // board is open. Without a hook the result is false and the press is not used.
    if (!g || !g->leaderboardOpen()) return onlineBack && onlineBack();
    g->CloseLeaderboard();
    return true;
}

void LeaderboardView::Close() {
    if (LocalGamesService* g = Games()) g->CloseLeaderboard();
    // Called directly so that the screen and shown_ are updated now and not at the next regular
    // LateUpdate.
    LateUpdate();
}

// Copies the best scores into the prepared rows. Without a local service the list is empty, so
// every row is hidden and the empty message shows.
void LeaderboardView::Fill() {
    LocalGamesService* g = Games();
    const auto top = g ? g->Top(kRows) : std::vector<LocalGamesService::Entry>{};
    const long long newest = g ? g->Newest() : -1;
    const engine::SpritePtr plain = UiBuilder::LoadSprite("Sprites/ui/panel_light");
    const engine::SpritePtr gold = UiBuilder::LoadSprite("Sprites/ui/panel_gold");
    // Loops over the rows and not the scores, so rows left from a longer list are hidden. Their
    // old texts stay in place, which does no harm because a row is rewritten before it is shown
    // again.
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool used = i < top.size();
        rows[i]->SetActive(used);
        if (!used) continue;
        // Matches by the entry's order number and not its score, so two equal scores are not both
        // marked as new.
        const bool isNew = top[i].order == newest;
        txtRank[i]->SetText(std::to_string(i + 1));
        txtScore[i]->SetText(std::to_string(top[i].score));
        // "2027-01-05T09:30:00" reads as "2027-01-05 09:30".
        std::string date = top[i].date.substr(0, 16);
        // Index 10 is where the T stands. A bare "2027-01-05" has ten characters, its last at
        // index 9, and must pass unchanged.
        if (date.size() > 10) date[10] = ' ';
        txtDate[i]->SetText(date);
        // The sprite and the star are set both ways on each fill, since the same row may have held
        // the newest score last time.
        rowImages[i]->SetSprite(isNew ? gold : plain);
        newMarks[i]->SetActive(isNew);
    }
    txtEmpty->gameObject().SetActive(top.empty());
}

void LeaderboardView::LateUpdate() {
    const bool open = !OverlayName().empty();
    // Fills only on the change from closed to open. A score added while the board is up therefore
    // appears at the next opening.
    if (open && !shown_) Fill();
    shown_ = open;
    if (screen->activeSelf() != open) screen->SetActive(open);
    if (open) transform().SetAsLastSibling();
}

// ---- notifications ----

NotificationToast* NotificationToast::Build(engine::Transform* parent) {
    // The component is added before the panel and texts exist; its panel pointer is set near the
    // end of Build, and Update waits for that.
    engine::RectTransform* root = UiBuilder::MakeRect(parent, "Toast", UiRect::Fill());
    auto* toast = root->gameObject().AddComponent<NotificationToast>();
    engine::Image* panel = UiBuilder::MakePanel(root, "Panel", UiRect::Top(110.f, 640.f, 130.f));
    panel->raycastTarget = false;
    kit::Icon(panel,
              {.name = "Icon", .rect = UiRect::TopLeft(62.f, 65.f, 84.f, 84.f), .sprite = kit::UiSprite("icon_bell")});
    toast->txtTitle = kit::Text(panel, {.name = "txtTitle",
                                        .rect = UiRect::At(370.f, 42.f, 500.f, 44.f),
                                        .size = 34,
                                        .colour = kit::colour::kTitle,
                                        .align = kit::Align::Left});
    toast->txtBody = kit::Text(panel, {.name = "txtBody",
                                       .rect = UiRect::At(370.f, 90.f, 500.f, 40.f),
                                       .size = 26,
                                       .align = kit::Align::Left,
                                       .look = kit::look::kBody});
    toast->panel = &panel->gameObject();
    toast->panel->SetActive(false);
    return toast;
}

void NotificationToast::Awake() {
    // Registers with the service installed at this moment, so the notification provider has to be
    // in place before the toast awakes. The callback only queues a copy; showing it is left to
    // Update, so several arriving together are shown one after another.
    Platform::notifications().SetOnDelivered([this](const Notification& n) { queue_.push_back(n); });
}

// The callback holds a bare this pointer, so it must be removed before the toast is gone.
void NotificationToast::OnDestroy() { Platform::notifications().SetOnDelivered(nullptr); }

// Shows the queue one entry at a time. The entry on display stays at the front until its time is
// up. With two waiting, the first shows for kShowSeconds, then one call hides the panel, drops
// that entry and goes straight on to show the second.
void NotificationToast::Update() {
    if (!panel) return;
    if (panel->activeSelf()) {
        shown_ += engine::Time::unscaledDeltaTime;
        if (shown_ < kShowSeconds) return;
        panel->SetActive(false);
        // Removes the entry just shown. The queue cannot be empty here, because the panel is only
        // switched on with an entry at the front and only this line removes one.
        queue_.pop_front();
    }
    if (queue_.empty()) return;
    // Restarts the clock for this entry; without it the next toast would inherit the elapsed time
    // and vanish on the following update.
    shown_ = 0.f;
    txtTitle->SetText(queue_.front().title);
    txtBody->SetText(queue_.front().body);
    panel->SetActive(true);
    transform().SetAsLastSibling();
}

}  // namespace platform
