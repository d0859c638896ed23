/*
 * Shows two timed notices over the play screen: a card when an enemy kind is met for the first
 * time, and a banner with a boss's name. Both get their widgets from Get, which builds them once
 * and remembers them in s_card, and both appear through Pop, which animates them and starts the
 * routine that hides them. The kinds already met are stored in the preferences as one
 * comma-separated string. SetCards has to fill the table first, as kinds without an entry are
 * passed over.
 */
#include "levels/EnemyCard.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "gameplay/GamePlayManager.h"
#include "kit/Widgets.h"

namespace game {

namespace {

using engine::UiRect;

// Turns a corner and a size into a centre and a size: Box(40, 128, 640, 190) is centred at (360,
// 223).
UiRect Box(float x, float y, float w, float h) { return UiRect::At(x + w * 0.5f, y + h * 0.5f, w, h); }

// Empty pieces are dropped. An id must not contain a comma, or it would come back as two.
std::vector<std::string> SeenList() {
    std::vector<std::string> out;
    std::stringstream in(engine::Prefs::Get().GetString(EnemyCard::kSeenKey));
    for (std::string id; std::getline(in, id, ',');)
        if (!id.empty()) out.push_back(id);
    return out;
}

engine::Ref<EnemyCard> s_card;

}  // namespace

void EnemyCard::SetCards(std::vector<Entry> cards) { cards_ = std::move(cards); }

// The first entry wins if a type appears twice. The pointer goes into cards_, so it must not be
// kept across a SetCards call.
const EnemyCard::Entry* EnemyCard::CardFor(int type) {
    for (const Entry& e : cards_)
        if (e.type == type) return &e;
    return nullptr;
}

bool EnemyCard::Seen(const std::string& id) {
    const std::vector<std::string> seen = SeenList();
    return std::find(seen.begin(), seen.end(), id) != seen.end();
}

void EnemyCard::MarkSeen(const std::string& id) {
    // Keeps each id in the list once; with "a" stored, adding "b" gives "a,b".
    if (Seen(id)) return;
    std::string list = engine::Prefs::Get().GetString(kSeenKey);
    engine::Prefs::Get().SetString(kSeenKey, list.empty() ? id : list + "," + id);
}

bool EnemyCard::MeetKinds(const std::vector<int>& types) {
    for (int type : types) {
        const Entry* e = CardFor(type);
        if (!e || Seen(e->id)) continue;
        // One new kind is handled per call, and the others stay unseen for a later one. The kind
        // is marked, and true returned, even if Get finds no play screen to show the card on.
        MarkSeen(e->id);
        if (EnemyCard* c = Get()) {
            c->imgArt->sprite = engine::UiBuilder::LoadSprite(e->art);
            c->txtName->SetText(e->name);
            c->txtLine->SetText(e->line);
            c->Pop(c->card, kCardSeconds, c->cardHide_);
        }
        return true;
    }
    return false;
}

void EnemyCard::AnnounceBoss(const std::string& name) {
    if (name.empty()) return;
    if (EnemyCard* c = Get()) {
        // The banner has its own hide handle, so it and the card can be on show together without
        // ending each other early.
        c->txtBoss->SetText(name);
        c->Pop(c->banner, kBannerSeconds, c->bannerHide_);
    }
}

void EnemyCard::Awake() { s_card = this; }

// Leaving the play screen ends what was on show.
void EnemyCard::OnDisable() {
    if (card) card->gameObject().SetActive(false);
    if (banner) banner->gameObject().SetActive(false);
}

void EnemyCard::OnDestroy() {
    // The check keeps an old card's end from clearing a reference to a newer one.
    if (s_card.get() == this) s_card.reset();
}

// Made on first use under the play screen, just above the wave caption (under the panels).
EnemyCard* EnemyCard::Get() {
    if (s_card) return s_card.get();
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!gpm) return nullptr;
    engine::Transform* hud = &gpm->transform();
    engine::Scene& scene = gpm->gameObject().scene();
    engine::GameObject* root = scene.CreateObject("EnemyCard", hud);
    root->AddComponent<engine::RectTransform>()->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    // One place after the caption puts the card in front of it, yet still behind the siblings that
    // follow.
    if (engine::Transform* info = hud->Find("txtInfo")) root->transform().SetSiblingIndex(info->GetSiblingIndex() + 1);
    auto* c = root->AddComponent<EnemyCard>();

    engine::Image* panel = engine::UiBuilder::MakeImage(root, "card", Box(40.f, 128.f, 640.f, 190.f), kit::UiSprite("panel"));
    panel->type = engine::Image::Type::Sliced;
    panel->raycastTarget = false;
    c->card = &panel->transform();
    kit::Text(panel, {.name = "txtNew",
                      .rect = Box(190.f, 14.f, 420.f, 40.f),
                      .text = N_("NEW ENEMY"),
                      .size = 30,
                      .colour = kit::colour::kWarning,
                      .align = kit::Align::Left,
                      .look = kit::look::kPlay});
    c->imgArt = kit::Icon(panel, {.name = "imgArt", .rect = Box(22.f, 18.f, 154.f, 154.f), .sprite = kit::UiSprite("panel")});
    c->txtName = kit::Text(panel, {.name = "txtName",
                                   .rect = Box(190.f, 52.f, 430.f, 58.f),
                                   .size = 46,
                                   .colour = kit::colour::kTitle,
                                   .align = kit::Align::Left,
                                   .look = kit::look::kNumber});
    c->txtLine = kit::Text(panel, {.name = "txtLine",
                                   .rect = Box(190.f, 112.f, 430.f, 66.f),
                                   .size = 28,
                                   .colour = kit::colour::kPale,
                                   .align = kit::Align::Left,
                                   .look = kit::look::kPlayBody,
                                   .wrap = true});
    panel->gameObject().SetActive(false);

    c->txtBoss = kit::Ribbon(root, {.name = "bossBanner",
                                   .rect = Box(90.f, 770.f, 540.f, 110.f),
                                   .size = 52,
                                   .look = kit::look::kPlay,
                                   .titleRect = Box(60.f, 10.f, 420.f, 70.f),
                                   .titleName = "txtBoss"});
    // Ribbon returns its title text, but the whole ribbon has to appear and vanish, so the parent
    // is kept.
    c->banner = c->txtBoss->transform().parent();
    c->banner->gameObject().SetActive(false);
    s_card = c;
    return c;
}

void EnemyCard::Pop(engine::Transform* t, float seconds, engine::RoutineHandle& handle) {
    if (!t) return;
    t->gameObject().SetActive(true);
    // A pop still running on this object would fight the new one over the scale.
    engine::Tweens::Kill(&t->gameObject());
    t->SetLocalScale({0.6f, 0.6f, 1.f});
    engine::Tweens::Scale(*t, 1.f, 0.25f).SetEase(engine::Ease::OutBack).SetTarget(&t->gameObject());
    // The earlier timer must go too: shown again 1 s into a 3 s stay, the notice would otherwise
    // vanish after 2 s more.
    StopRoutine(handle);
    handle = StartRoutine(HideLater(t, seconds));
}

// Game time: the card waits out a pause with the play under it, and a replay shows it alike.
engine::Routine EnemyCard::HideLater(engine::Transform* t, float seconds) {
    co_await engine::WaitForSeconds{seconds};
    t->gameObject().SetActive(false);
}

}  // namespace game
