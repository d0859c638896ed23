/*
 * Builds the online leaderboard with its name entry and keeps both in step with the games service.
 * Build creates the objects once, and LateUpdate watches the service's open flag; on opening it
 * calls Refresh, which requests a board and has Fill draw the answer. Fill redraws from the stored
 * state (shown_, board, page, around, status), so the handlers change that state and then call it.
 * The name entry works the same way on a smaller scale: on-screen keys and the keyboard both edit
 * typed through PressKey, and LateUpdate shows the result.
 */
#include "platform/OnlineBoardView.h"


#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiNavigator.h"
#include "kit/Widgets.h"
#include "platform/Platform.h"
#include "platform/PlatformViews.h"

namespace platform {

namespace kit = game::kit;
using engine::UiBuilder;
using engine::UiRect;

namespace {

// Null when the service in use is of another class, so callers test it first. Back can do without
// the test in its last branch, since a non-empty OverlayName already proves the service is there.
OnlineGamesService* Online() { return dynamic_cast<OnlineGamesService*>(&Platform::games()); }

constexpr float kRowTop = 400.f;
constexpr float kRowStep = 72.f;

// Commas go in from the right, so the positions still to come do not shift: 1234567 has 7 digits
// and gets them at 4 and then at 1, giving 1,234,567. The minus sign is added last so that it is
// not counted as a digit.
std::string Points(long long score) {
    std::string digits = std::to_string(score < 0 ? -score : score);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return score < 0 ? "-" + digits : digits;
}

// Without the levelCount hook, or with a negative count, there are no levels and only the campaign
// board is left to choose.
int Levels() { return OnlineGamesService::levelCount ? std::max(0, OnlineGamesService::levelCount()) : 0; }

}  // namespace

// Build lays out the buttons from the upper-case rows, and a press later looks up the same row and
// column in the current case. Both cases must therefore keep the same shape; only A to Z change.
std::vector<std::string> NameKeyRows(bool lower) {
    std::vector<std::string> rows = {"1234567890", "QWERTYUIOP", "ASDFGHJKL-", "ZXCVBNM_"};
    if (lower)
        for (std::string& r : rows)
            for (char& c : r)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return rows;
}

// Removes a whole UTF-8 character, not just a byte. For "a" followed by a two-byte letter, end
// goes from 3 to 2 past the continuation byte, and substr then keeps 1 byte. Empty text stays
// empty.
std::string DropLastCharacter(const std::string& text) {
    size_t end = text.size();
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;  // continuation bytes
    return text.substr(0, end > 0 ? end - 1 : 0);
}

// Creates the whole view under one root. The component sits on that root, while only the children,
// the screen and the name entry, are switched on and off, so hiding the board does not switch off
// the object that watches for it to open.
OnlineBoardView* OnlineBoardView::Build(engine::Transform* parent, std::function<void()> clickSound) {
    engine::RectTransform* root = UiBuilder::MakeRect(parent, kName, UiRect::Fill());
    auto* view = root->gameObject().AddComponent<OnlineBoardView>();
    view->clickSound = std::move(clickSound);
    // Wraps a handler so that the click sounds before it acts. The sound is read from the view at
    // the press, so a clickSound replaced later is used by the buttons already built.
    auto act = [view](auto fn) {
        return [view, fn] {
            if (view->clickSound) view->clickSound();
            fn(*view);
        };
    };

    engine::RectTransform* screen = UiBuilder::MakeRect(root, "Screen", UiRect::Fill());
    screen->gameObject().AddComponent<engine::Modal>();
    UiBuilder::MakeOverlay(screen, "Dim", {0.f, 0.f, 0.02f, 0.8f});
    engine::Image* panel = UiBuilder::MakePanel(screen, "Panel", UiRect::Centered(680.f, 1190.f, 0.f, 20.f));
    kit::Ribbon(panel, {.title = N_("WORLD BOARD"), .titleRect = UiRect::At(240.f, 43.f, 340.f, 56.f)});

    view->btnPrevBoard = kit::RoundButton(panel, {.name = "btnPrevBoard",
                                                  .rect = UiRect::At(70.f, 125.f, 84.f, 84.f),
                                                  .icon = kit::UiSprite("icon_arrow_left"),
                                                  .onClick = act([](OnlineBoardView& v) { v.StepBoard(-1); })});
    view->txtBoard = kit::Text(panel, {.name = "txtBoard",
                                       .rect = UiRect::Top(125.f, 440.f, 60.f),
                                       .size = 46,
                                       .colour = kit::colour::kTitle,
                                       .look = kit::look::kTitle});
    view->btnNextBoard = kit::RoundButton(panel, {.name = "btnNextBoard",
                                                  .rect = UiRect::At(610.f, 125.f, 84.f, 84.f),
                                                  .icon = kit::UiSprite("icon_arrow_right"),
                                                  .onClick = act([](OnlineBoardView& v) { v.StepBoard(1); })});
    view->txtStatus = kit::Text(panel, {.name = "txtStatus",
                                        .rect = UiRect::Top(198.f, 580.f, 64.f),
                                        .size = 24,
                                        .colour = kit::colour::kNote,
                                        .look = kit::look::kBody,
                                        .wrap = true});
    view->txtYou = kit::Text(panel, {.name = "txtYou",
                                     .rect = UiRect::At(262.f, 268.f, 384.f, 48.f),
                                     .size = 28,
                                     .align = kit::Align::Left,
                                     .look = kit::look::kBody});
    view->btnName = kit::Button(panel, {.name = "btnName",
                                        .rect = UiRect::At(545.f, 268.f, 160.f, 76.f),
                                        .label = N_("NAME"),
                                        .sprite = kit::UiSprite("btn_purple"),
                                        .onClick = act([](OnlineBoardView& v) { v.OpenNameEntry(); })});
    view->btnTop = kit::Button(panel, {.name = "btnTop",
                                       .rect = UiRect::Top(348.f, 270.f, 76.f, -140.f),
                                       .label = N_("TOP 100"),
                                       .sprite = kit::UiSprite("btn_blue"),
                                       .onClick = act([](OnlineBoardView& v) { v.ShowAround(false); })});
    view->btnAround = kit::Button(panel, {.name = "btnAround",
                                          .rect = UiRect::Top(348.f, 270.f, 76.f, 140.f),
                                          .label = N_("AROUND YOU"),
                                          .sprite = kit::UiSprite("btn_blue"),
                                          .onClick = act([](OnlineBoardView& v) { v.ShowAround(true); })});
    // Row positions run 436, 508, 580 and so on: half a step below kRowTop, then one step of 72
    // for each row.
    for (int i = 0; i < kRows; ++i) {
        const float y = kRowTop + 36.f + kRowStep * static_cast<float>(i);
        Row row;
        row.image = UiBuilder::MakeImage(panel, "Row" + std::to_string(i + 1), UiRect::Top(y, 580.f, 66.f),
                                         kit::UiSprite("panel_light"));
        row.image->type = engine::Image::Type::Sliced;
        row.image->raycastTarget = false;
        row.object = &row.image->gameObject();
        row.rank = kit::Text(row.image, {.name = "txtRank", .rect = UiRect::At(48.f, 33.f, 80.f, 44.f), .size = 30});
        row.name = kit::Text(row.image, {.name = "txtName",
                                         .rect = UiRect::At(225.f, 33.f, 240.f, 44.f),
                                         .size = 28,
                                         .align = kit::Align::Left,
                                         .look = kit::look::kBody});
        // Names come from players, so they must not be looked up as phrases to translate.
        row.name->translate = false;
        row.score = kit::Text(row.image, {.name = "txtScore",
                                          .rect = UiRect::At(425.f, 33.f, 140.f, 44.f),
                                          .size = 30,
                                          .colour = kit::colour::kTitle,
                                          .align = kit::Align::Right});
        // The button holds the row's index and not a run, because Fill puts other entries in the
        // same row as the page changes; Watch reads the run at the press.
        row.watch = kit::RoundButton(row.image, {.name = "btnWatch",
                                                 .rect = UiRect::At(542.f, 33.f, 60.f, 60.f),
                                                 .icon = kit::UiSprite("icon_play"),
                                                 .onClick = act([i](OnlineBoardView& v) { v.Watch(i); })});
        view->rows.push_back(row);
    }
    view->txtEmpty = kit::Text(panel, {.name = "txtEmpty",
                                       .rect = UiRect::Top(600.f, 560.f, 120.f),
                                       .size = 30,
                                       .look = kit::look::kBody,
                                       .wrap = true});
    view->btnPageUp = kit::RoundButton(panel, {.name = "btnPageUp",
                                               .rect = UiRect::At(150.f, 1012.f, 64.f, 64.f),
                                               .icon = kit::UiSprite("icon_arrow_left"),
                                               .onClick = act([](OnlineBoardView& v) { v.StepPage(-1); })});
    view->txtPage = kit::Text(panel, {.name = "txtPage", .rect = UiRect::Top(1012.f, 260.f, 44.f), .size = 26});
    view->txtPending = kit::Text(panel, {.name = "txtPending",
                                         .rect = UiRect::Top(1064.f, 580.f, 30.f),
                                         .size = 22,
                                         .colour = kit::colour::kNote,
                                         .look = kit::look::kBody});
    view->btnPageDown = kit::RoundButton(panel, {.name = "btnPageDown",
                                                 .rect = UiRect::At(530.f, 1012.f, 64.f, 64.f),
                                                 .icon = kit::UiSprite("icon_arrow_right"),
                                                 .onClick = act([](OnlineBoardView& v) { v.StepPage(1); })});
    kit::Button(panel, {.name = "btnClose",
                        .rect = UiRect::Bottom(62.f, 300.f, 96.f),
                        .label = N_("CLOSE"),
                        .sprite = kit::UiSprite("btn_red"),
                        .onClick = act([](OnlineBoardView& v) { v.Close(); })});
    view->screen = &screen->gameObject();
    // Starts hidden; LateUpdate shows it once the service says the board is open.
    view->screen->SetActive(false);

    // The name entry: the field, why a name is refused, and a keyboard for the controller and touch.
    engine::RectTransform* entry = UiBuilder::MakeRect(root, kNameEntry, UiRect::Fill());
    engine::Image* card = kit::Dialog(entry, {.title = N_("YOUR NAME"), .width = 680.f, .height = 860.f});
    engine::Image* field = UiBuilder::MakePanel(card, "Field", UiRect::Top(135.f, 560.f, 80.f),
                                                UiBuilder::LoadSprite(kit::UiSprite("panel_light")));
    field->raycastTarget = false;
    view->txtField = kit::Text(field, {.name = "txtField", .rect = UiRect::Fill(), .size = 40});
    view->txtField->translate = false;  // the player's own name
    view->txtNameError = kit::Text(card, {.name = "txtNameError",
                                          .rect = UiRect::Top(212.f, 620.f, 56.f),
                                          .size = 22,
                                          .colour = kit::colour::kWarning,
                                          .look = kit::look::kBody,
                                          .wrap = true});
    const std::vector<std::string> keys = NameKeyRows(false);
    for (size_t r = 0; r < keys.size(); ++r)
        for (size_t c = 0; c < keys[r].size(); ++c) {
            // Centres each row of keys on x = 340, half the card's width, with 59 between keys.
            // Ten keys run from 74.5 to 605.5, and the eight of the last row from 133.5 to 546.5.
            const float x = 340.f + (static_cast<float>(c) - 0.5f * static_cast<float>(keys[r].size() - 1)) * 59.f;
            const float y = 290.f + 84.f * static_cast<float>(r);
            engine::Button* b = kit::Button(card, {.name = "key" + std::to_string(r * kNameKeyColumns + c),
                                                   .rect = UiRect::At(x, y, 55.f, 76.f),
                                                   .label = std::string(1, keys[r][c]),
                                                   .sprite = kit::UiSprite("btn_blue"),
                                                   .onClick = act([r, c](OnlineBoardView& v) {
                                                       // The character is looked up at the press, so the
                                                       // same button gives Q or q according to lower.
                                                       v.PressKey(std::string(1, NameKeyRows(v.lower)[r][c]));
                                                   })});
            if (auto* t = b->transform().Find("Text"))
                if (auto* text = t->gameObject().GetComponent<engine::Text>()) {
                    text->translate = false;  // a letter is a letter
                    // Collected row by row from left to right. LateUpdate relabels the keys by
                    // walking NameKeyRows in that same order, so the two must agree.
                    view->keyLabels.push_back(text);
                }
        }
    // The last row: the case, the space and deleting.
    const float last = 290.f + 84.f * static_cast<float>(keys.size());
    // The case and delete keys send ^ and <, marks that no on-screen letter key carries and that
    // PressKey reads as commands. The space goes through as an ordinary character.
    engine::Button* shift = kit::Button(card, {.name = "keyCase",
                                               .rect = UiRect::Top(last, 150.f, 76.f, -205.f),
                                               .label = N_("abc"),
                                               .sprite = kit::UiSprite("btn_purple"),
                                               .onClick = act([](OnlineBoardView& v) { v.PressKey("^"); })});
    // txtCase stays unset if the button has no such child, which is why LateUpdate tests it.
    if (auto* t = shift->transform().Find("Text")) view->txtCase = t->gameObject().GetComponent<engine::Text>();
    kit::Button(card, {.name = "keySpace",
                       .rect = UiRect::Top(last, 240.f, 76.f),
                       .label = N_("SPACE"),
                       .sprite = kit::UiSprite("btn_blue"),
                       .onClick = act([](OnlineBoardView& v) { v.PressKey(" "); })});
    kit::Button(card, {.name = "keyDelete",
                       .rect = UiRect::Top(last, 150.f, 76.f, 205.f),
                       .label = N_("DEL"),
                       .sprite = kit::UiSprite("btn_purple"),
                       .onClick = act([](OnlineBoardView& v) { v.PressKey("<"); })});
    engine::Button* ok = kit::Button(card, {.name = "btnNameOk",
                                            .rect = UiRect::Bottom(70.f, 250.f, 96.f, 140.f),
                                            .label = N_("OK"),
                                            .sprite = kit::UiSprite("btn_green"),
                                            .onClick = act([](OnlineBoardView& v) { v.ConfirmName(); })});
    kit::Button(card, {.name = "btnNameCancel",
                       .rect = UiRect::Bottom(70.f, 250.f, 96.f, -140.f),
                       .label = N_("CANCEL"),
                       .sprite = kit::UiSprite("btn_red"),
                       .onClick = act([](OnlineBoardView& v) { v.CloseNameEntry(); })});
    if (auto* modal = entry->gameObject().GetComponent<engine::Modal>()) modal->primary = &ok->gameObject();
    view->nameEntry = &entry->gameObject();
    view->nameEntry->SetActive(false);
    return view;
}

// The hooks call static functions that go through instance_, so they hold no pointer to this view.
// If a second view wakes, it takes over simply by replacing instance_.
void OnlineBoardView::Awake() {
    instance_ = this;
    LeaderboardView::onlineOverlayName = [] { return OverlayName(); };
    LeaderboardView::onlineBack = [] { return Back(); };
}

void OnlineBoardView::OnDestroy() {
    // A newer view may have taken instance_ and the hooks in its own Awake. Destroying the older
    // one must then leave them alone, or the newer view would lose its connection.
    if (instance_ != this) return;
    instance_ = nullptr;
    LeaderboardView::onlineOverlayName = nullptr;
    LeaderboardView::onlineBack = nullptr;
}

// Empty means that no online board is open. The answer rests on the service's flag and not on the
// screen object, so it is already right between the request to open and the LateUpdate that shows
// the screen. kName is also the answer when the flag is set but no view exists.
std::string OnlineBoardView::OverlayName() {
    OnlineGamesService* g = Online();
    if (!g || !g->leaderboardOpen()) return {};
    return instance_ && instance_->nameEntry->activeSelf() ? kNameEntry : kName;
}

// Closes one layer at a time: with the name entry up, the first call closes that and a second
// closes the board. False means nothing was open here, so the caller may use the press for
// something else. Without a view, the service's flag is cleared directly.
bool OnlineBoardView::Back() {
    const std::string open = OverlayName();
    if (open.empty()) return false;
    if (open == kNameEntry)
        instance_->CloseNameEntry();
    else if (instance_)
        instance_->Close();
    else
        Online()->CloseLeaderboard();
    return true;
}

// Only stores the line; the next Fill draws it. A pattern set here goes before the lines Fill
// picks itself, and an empty one hands the choice back to Fill.
void OnlineBoardView::SetStatus(std::string pattern, Catalogue::Args args) {
    status = std::move(pattern);
    statusArgs = std::move(args);
}

// Board 0 is the campaign and the rest are level numbers, so board 3 asks for "level-3".
std::string OnlineBoardView::BoardId() const { return board == 0 ? "campaign" : "level-" + std::to_string(board); }

void OnlineBoardView::StepBoard(int by) {
    const int count = Levels() + 1;
    // In C++ the remainder of a negative number is negative, so count is added before the second
    // %. With 5 levels count is 6, and stepping back from board 0 gives (-1 + 6) % 6 = 5, the last
    // level.
    board = ((board + by) % count + count) % count;
    page = 0;
    // Remembered on the service, from where LateUpdate restores it at the next opening.
    if (OnlineGamesService* g = Online()) g->lastBoard = board;
    Refresh();
}

// One answer carries both the top and the neighbourhood, so changing tabs only redraws and sends
// no new request.
void OnlineBoardView::ShowAround(bool on) {
    around = on;
    page = 0;
    if (OnlineGamesService* g = Online()) g->lastAround = on;
    Fill();
}

void OnlineBoardView::StepPage(int by) {
    // Only the lower bound is kept here. Fill cuts the page to the last one, since the length of
    // the list is known there.
    page = std::max(0, page + by);
    Fill();
}

// Drops the board in view, asks for the chosen one and draws the loading state meanwhile. shown_
// and the status are set before FetchBoard is called, so an answer that came within the call would
// not be overwritten; the closing Fill would merely draw it again.
void OnlineBoardView::Refresh() {
    OnlineGamesService* g = Online();
    if (!g) return;
    shown_.reset();
    // Numbers the requests so that only the latest answer counts. If the player steps on while
    // request 1 is under way, fetch_ becomes 2 and the answer to 1 is dropped; otherwise the old
    // board's scores would appear under the new board's title.
    const unsigned request = ++fetch_;
    SetStatus(N_("Loading the board..."));
    // The answer may come after the view is gone, so the closure keeps a Ref and tests it, where a
    // captured this could dangle.
    engine::Ref<OnlineBoardView> self(this);
    g->FetchBoard(BoardId(), [self, request](const BoardPage& p) {
        OnlineBoardView* v = self.get();
        if (!v || request != v->fetch_) return;
        v->shown_ = p;
        v->SetStatus({});
        v->Fill();
    });
    Fill();
}

// Redraws the whole board from the stored state and requests nothing, so it can be called after
// any change. It also corrects page when the list has become shorter.
void OnlineBoardView::Fill() {
    OnlineGamesService* g = Online();
    if (!g) return;
    // There are three states: no answer yet (loading), a good answer (world), and an answer that
    // failed, which is neither. In the third the scores kept on this machine are shown instead.
    const bool loading = !shown_;
    const bool world = shown_ && shown_->ok;
    if (!world && !loading)
        txtBoard->SetText(N_("ON THIS MACHINE"));
    else if (board == 0)
        txtBoard->SetText(N_("CAMPAIGN"));
    else
        txtBoard->SetText(N_("LEVEL {level}"), {{"level", std::to_string(board)}});
    // The local list is not divided into boards, so there is nothing to step through when it is
    // shown. While loading the arrows stay, so the player can move on without waiting for the
    // answer.
    for (engine::Button* b : {btnPrevBoard, btnNextBoard}) b->gameObject().SetActive(world || loading);
    for (engine::Button* b : {btnTop, btnAround}) b->gameObject().SetActive(world);
    // The tab in view is lit.
    const engine::SpritePtr lit = UiBuilder::LoadSprite(kit::UiSprite("btn_orange"));
    const engine::SpritePtr unlit = UiBuilder::LoadSprite(kit::UiSprite("btn_blue"));
    // Comparing the two truths picks the tab: with around false, btnTop gives false == false and
    // is lit, while btnAround gives true == false and is not.
    for (engine::Button* b : {btnTop, btnAround})
        if (auto* img = b->gameObject().GetComponent<engine::Image>()) img->SetSprite((b == btnAround) == around ? lit : unlit);

    // What goes in the rows: the page of the top, the neighbourhood, or the local board.
    std::vector<BoardEntry> list;
    if (world) {
        list = around ? shown_->around : shown_->top;
    } else if (!loading) {
        int rank = 0;
        // Top returns the best first, so counting up gives the ranks, and equal scores still get
        // different ones. The run is left empty because a local score has no replay to fetch,
        // which hides its watch button below.
        for (const auto& e : g->local().Top(LocalGamesService::kKeep))
            list.push_back({++rank, g->player(), g->name(), e.score, ""});
    }
    // Rounds up, so a part-filled last page counts: if kRows were 8, 17 entries would give (17 +
    // 7) / 8 = 3 pages. The minimum of 1 keeps pages - 1 from going below zero for an empty list,
    // so page then becomes 0.
    const int pages = std::max(1, (static_cast<int>(list.size()) + kRows - 1) / kRows);
    page = std::min(page, pages - 1);
    // The neighbourhood is shown from its first entry and has no paging; the other two lists start
    // at the current page.
    const size_t first = around && world ? 0 : static_cast<size_t>(page * kRows);
    const engine::SpritePtr plain = UiBuilder::LoadSprite(kit::UiSprite("panel_light"));
    const engine::SpritePtr gold = UiBuilder::LoadSprite(kit::UiSprite("panel_gold"));
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        const bool used = first + i < list.size();
        row.object->SetActive(used);
        if (!used) continue;
        const BoardEntry& e = list[first + i];
        row.rank->SetText(std::to_string(e.rank));
        row.name->SetText(e.name);
        row.score->SetText(Points(e.score));
        // Kept for Watch, which is given only the row's index.
        row.run = e.run;
        row.watch->gameObject().SetActive(!e.run.empty());
        // The player's own row is gold on the world board only. Each local row carries the
        // player's id, so there the colour would mark them all.
        row.image->SetSprite(world && e.player == g->player() ? gold : plain);
    }
    const bool paged = !(around && world) && list.size() > static_cast<size_t>(kRows);
    for (engine::Button* b : {btnPageUp, btnPageDown}) b->gameObject().SetActive(paged);
    btnPageUp->SetInteractable(page > 0);
    btnPageDown->SetInteractable(page + 1 < pages);
    txtPage->gameObject().SetActive(paged);
    // first counts from 0, hence the added 1, and the last page is cut to the list. If kRows were
    // 8, page 2 of 20 entries would start at 16 and read 17-20 of 20.
    txtPage->SetText(N_("{first}-{last} of {count}"), {{"first", std::to_string(first + 1)},
                                                      {"last", std::to_string(std::min(list.size(), first + kRows))},
                                                      {"count", std::to_string(list.size())}});

    // Held back while loading, since a board cannot be called empty before its answer is in.
    txtEmpty->gameObject().SetActive(!loading && list.empty());
    txtEmpty->SetText(world ? (around ? N_("You are not on this board yet.\nWin its level to get on it!")
                                      : N_("No scores on this board yet.\nWin its level to be the first!"))
                            : N_("No scores yet.\nWin a level to get on the board!"));

    // The status line: where the scores come from; and the runs still to send.
    if (!status.empty())
        txtStatus->SetText(status, statusArgs);
    else if (world)
        txtStatus->SetText(N_("Online: the world's best pilots"));
    else if (g->reach() == OnlineGamesService::Reach::Off)
        txtStatus->SetText(g->configured() ? N_("Online scores are off (Settings). Your scores on this machine:")
                                           : N_("No score server set. Your scores on this machine:"));
    else if (g->reach() == OnlineGamesService::Reach::Offline)
        txtStatus->SetText(N_("Offline: the score server cannot be reached. Your scores on this machine:"));
    else
        txtStatus->SetText(N_("The score server could not give the board ({error}). Your scores on this machine:"),
                           {{"error", shown_ ? shown_->error : ""}});
    // The colour follows the state of the board and not the text, so a message such as the one for
    // fetching a run appears in lime over a world board.
    txtStatus->color = world ? kit::colour::kLime : loading ? kit::colour::kNote : kit::colour::kWarning;
    // Runs not yet sent are counted in all states, including over a world board. At 0 the plural
    // text is still set, but on a hidden object.
    const size_t waiting = g->pending();
    txtPending->gameObject().SetActive(waiting > 0);
    if (waiting == 1)
        txtPending->SetText(N_("1 run waits to be sent."));
    else
        txtPending->SetText(N_("{count} runs wait to be sent."), {{"count", std::to_string(waiting)}});

    // A good answer without a rank means the player has no place on this board, which is different
    // from having no answer. A rank without a score shows 0 points.
    if (world && shown_->rank)
        txtYou->SetText(N_("You: {name}  #{rank}  {score}"), {{"name", g->name()},
                                                             {"rank", std::to_string(*shown_->rank)},
                                                             {"score", Points(shown_->score.value_or(0))}});
    else if (world)
        txtYou->SetText(N_("You: {name}  (not ranked here yet)"), {{"name", g->name()}});
    else
        txtYou->SetText(N_("You: {name}"), {{"name", g->name()}});
}

// Fetches the run behind a row and passes it to the replay hook, with progress and refusals shown
// in the status line. A row without a run is turned away here as well as by its hidden button.
void OnlineBoardView::Watch(int i) {
    OnlineGamesService* g = Online();
    if (!g || i < 0 || i >= static_cast<int>(rows.size()) || rows[static_cast<size_t>(i)].run.empty()) return;
    // Copied because the Fill below rewrites the rows, and the player may turn the page before the
    // answer arrives.
    const std::string run = rows[static_cast<size_t>(i)].run;
    SetStatus(N_("Fetching the run..."));
    Fill();
    engine::Ref<OnlineBoardView> self(this);
    g->FetchRun(run, [self, run](bool ok, const std::string& bytes, const std::string& error) {
        OnlineBoardView* v = self.get();
        std::string why = ok ? std::string() : error;
        // why carries the outcome, with empty meaning success: it is the fetch error, the hook's
        // own reason, or a fixed text when no hook is set. The hook is called before the view is
        // tested, so the replay is still handed over if the view has gone in the meantime.
        if (ok) why = OnlineGamesService::watchReplay ? OnlineGamesService::watchReplay(run, bytes) : "cannot watch here";
        if (!v) return;
        if (why.empty())
            v->SetStatus({});
        else
            v->SetStatus(N_("Cannot watch this run: {why}."), {{"why", why}});
        v->Fill();
    });
}

// Shuts the name entry first, then clears the service's flag. LateUpdate is called directly so
// that the screen hides at once and open_ is reset; a board opened again straight away then counts
// as a new opening and is fetched afresh.
void OnlineBoardView::Close() {
    CloseNameEntry();
    if (OnlineGamesService* g = Online()) g->CloseLeaderboard();
    LateUpdate();
}

void OnlineBoardView::OpenNameEntry() {
    OnlineGamesService* g = Online();
    typed = g ? g->name() : "";
    lower = false;
    // The same text serves for this hint and for the reasons ConfirmName shows, so the colour must
    // be set back as well, or a refusal from last time would leave the hint in the warning colour.
    txtNameError->SetText(N_("3 to 16 letters, digits, spaces, - or _"));
    txtNameError->color = kit::colour::kNote;
    nameEntry->SetActive(true);
    nameEntry->transform().SetAsLastSibling();
    // Without a controller the keyboard types straight away.
    SetTyping(engine::Input::gamepadCount() == 0);
}

// Edits typed and lower without drawing; LateUpdate copies both to the screen. From the keyboard,
// key may hold several characters that arrived together. The limit of 64 counts bytes and is
// tested before adding, so it only stops endless growth and is not the rule for a valid name.
void OnlineBoardView::PressKey(const std::string& key) {
    if (key == "<") {
        typed = DropLastCharacter(typed);
    } else if (key == "^") {
        lower = !lower;
    } else if (typed.size() < 64) {
        typed += key;  // the name's rules are checked on OK, where the reason can be read
    }
}

void OnlineBoardView::ConfirmName() {
    OnlineGamesService* g = Online();
    if (!g) return;
    // SetName returns an empty string when it accepts the name, otherwise the reason. On a refusal
    // the entry stays open with typed untouched, so the player can correct it.
    if (const std::string why = g->SetName(typed); !why.empty()) {
        txtNameError->SetText(why);
        txtNameError->color = kit::colour::kWarning;
        return;
    }
    CloseNameEntry();
    // Redraws the board behind, whose "You:" line still has the old name.
    Fill();
}

// Typing ends first, because leaving it on would keep the navigator suspended after the entry has
// gone. Calling this when nothing is open does no harm, and Close relies on that.
void OnlineBoardView::CloseNameEntry() {
    if (typing) SetTyping(false);
    if (nameEntry) nameEntry->SetActive(false);
}

// typing changes only here, together with the navigator's suspension, so the focus does not move
// while letters go into the field. Set typing through this method and not directly.
void OnlineBoardView::SetTyping(bool on) {
    typing = on;
    if (auto* nav = gameObject().scene().GetSystem<engine::UiNavigator>()) nav->suspended = on;
}

void OnlineBoardView::Update() {
    if (!nameEntry || !nameEntry->activeSelf()) return;
    using engine::Input;
    using engine::KeyCode;
    // Letters typed on a keyboard go into the field. While typing, the keys belong to the field
    // (a letter is also a direction key to the focus): Enter keeps the name, an arrow key or a
    // press goes back to the on-screen keys.
    const std::string text = Input::TakeTypedText();
    const bool backspace = Input::TakeTypedBackspace();
    // Keyboard input turns typing on by itself, so a player who went to the on-screen keys can
    // simply start typing again.
    if (!text.empty() || backspace) SetTyping(true);
    // When both arrive together the text is handled first, so the backspace then works on the text
    // including what was just added.
    if (!text.empty()) PressKey(text);
    if (backspace) PressKey("<");
    if (!typing) return;
    const bool arrow = Input::GetKeyDown(KeyCode::Up) || Input::GetKeyDown(KeyCode::Down) ||
                       Input::GetKeyDown(KeyCode::Left) || Input::GetKeyDown(KeyCode::Right);
    // A direction key that also produced text was a letter, so it does not end typing. In the same
    // way, a Submit press that came with a space is part of the name and does not confirm it.
    if (Input::GetMouseButtonDown(0) || (arrow && text.empty()))
        SetTyping(false);
    else if (Input::GetKeyDown(KeyCode::Submit) && text.find(' ') == std::string::npos)
        ConfirmName();
}

// Compares the service's flag with the one seen last time, so opening is handled once and closing
// works no matter who cleared the flag.
void OnlineBoardView::LateUpdate() {
    const bool open = !OverlayName().empty();
    if (open && !open_) {
        // Restored before Refresh, which builds the board's id from board.
        if (OnlineGamesService* g = Online()) board = g->lastBoard, around = g->lastAround;
        page = 0;
        Refresh();
    }
    open_ = open;
    if (screen->activeSelf() != open) screen->SetActive(open);
    // Covers a board closed without going through Close: the name entry must not outlast it, nor
    // keep the navigator suspended.
    if (!open && nameEntry->activeSelf()) CloseNameEntry();
    if (!open) return;
    // Repeated while open, so the view stays last even if a sibling is added or moved after it.
    transform().SetAsLastSibling();
    if (nameEntry->activeSelf()) {
        // The underscore stands for the cursor and is not part of typed.
        txtField->SetText(typed + "_");
        const std::vector<std::string> keys = NameKeyRows(lower);
        // at runs over the keys in the order Build collected their labels. The bound matters
        // because a button without a text child adds no label, which leaves the list shorter than
        // the keys.
        size_t at = 0;
        for (const std::string& row : keys)
            for (char k : row)
                if (at < keyLabels.size()) keyLabels[at++]->SetText(std::string(1, k));
        // The key shows the case it would change to, not the current one: with lower set it reads
        // ABC.
        if (txtCase) txtCase->SetText(lower ? N_("ABC") : N_("abc"));
    }
}

}  // namespace platform
