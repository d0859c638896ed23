// A bot that plays the campaign headless inside the game's own process: the real "Game" scene, the
// real input path (a held finger that drags the ship), the real panels. Two pilots: "super" sees and
// moves at once; "human" reacts a quarter second late, aims with a shaky thumb and lets go at times.
// Modes:
//   bot --level N --seed S [--continues K] [--profile FILE]   one level, one JSON line on stdout
//   bot --campaign --seed S [--out FILE]                      levels 1..35 in order, buying what it can
//   bot --report RESULTS.jsonl --campaign-file C.json --md OUT.md --png OUT.png
// --replay FILE keeps the last level attempt played as a replay file (what --verify-replay re-runs).
#include <CLI/CLI.hpp>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <typeinfo>
#include <unistd.h>
#include <unordered_map>

#include "app/GameScene.h"
#include "data/Economy.h"
#include "bot_report.h"
#include "bot_stall.h"
#include "data/DataManager.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayAutomation.h"
#include "gameplay/GameplayLinks.h"
#include "gameplay/Item.h"
#include "gameplay/PanelComplete.h"
#include "gameplay/PanelGameOver.h"
#include "gameplay/PanelMoreLive.h"
#include "gameplay/PlayerController.h"
#include "levels/ValidateAssets.h"
#include "levels/Enemy.h"
#include "levels/LevelState.h"
#include "levels/LoadMap.h"
#include "levels/ThienThach.h"
#include "replay/Replays.h"

using nlohmann::json;

namespace bot {

// The pilot keeps time by counting its own updates and multiplying by this step, so the seconds in
// LevelResult are frame counts, not clock readings. 540 frames, for example, count as 9 s. They
// match game time only while the game runs at 60 updates per second.
constexpr float kFrame = 1.f / 60.f;
constexpr float kFingerSpeed = 10.f;  // world units per second a thumb comfortably drags

// A circle of radius r around p, moving at v in world units per second. Gather rebuilds the list
// on each steering frame, and Danger extrapolates it in a straight line.
struct Threat {
    glm::vec2 p, v;
    float r;
};
// Something worth picking up. The value has no unit of its own: it is weighed in Value against the
// costs of travel and height and against the penalties from Danger, so changing one scale shifts
// the balance with the others.
struct Reward {
    glm::vec2 p, v;
    float value;
};

// What limits a pilot. The human one: reacts to what it saw kReaction seconds ago (moving things
// extrapolated, so only what is new or turns is late), misses its spot by up to aimNoise, and
// now and then lifts its thumb (the game slows down while the ship is let go).
struct PilotLimits {
    int reactionFrames = 0;
    float aimNoise = 0.f;            // world units, the most a chosen spot is missed by
    int aimHoldFrames = 24;          // how long one miss lasts before the thumb settles again
    float letGoPerSecond = 0.f;      // chance per second of lifting the thumb
    int letGoMin = 0, letGoMax = 0;  // frames the thumb stays off

    static PilotLimits Human() { return {15, 0.3f, 24, 1.f / 30.f, 20, 60}; }
};

// A small deterministic generator (splitmix64): the same seed draws the same pilot on every build.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : s_(seed) {}
    double Next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
    }
    float Between(float lo, float hi) { return lo + static_cast<float>(Next()) * (hi - lo); }

private:
    std::uint64_t s_;
};

struct LevelResult {
    int level = 0;
    unsigned seed = 0;
    bool won = false;
    int continues = 0;
    int paidContinues = 0;  // continues bought with coins (no token left)
    int spent = 0;          // coins those continues cost
    int bossDeaths = 0;     // deaths once the boss was in the field
    double seconds = 0;      // from the first PLAY frame to the victory request
    double bossSeconds = 0;  // from the boss's arrival to its death (0 without a boss)
    int score = 0;
    int coins = 0;  // coins the level paid
    int deaths = 0;
    bool timeout = false;
    bool stalled = false;      // no score for StallWatch::kStallSeconds: neither won nor lost
    double quietSeconds = 0;  // the longest stretch without a score change
};

// The pilot: reads the field every frame and drags the ship toward the safest useful spot.
class Pilot : public engine::Behaviour {
public:
    int maxContinues = 2;
    double maxSeconds = 400.0;
    std::string bossShot;  // screenshot file taken 9 s into the boss fight  // a level still running then counts as lost
    bool payContinues = true;  // with no token left, buy a continue with coins when there are enough
    PilotLimits limits;
    std::uint64_t diceSeed = 1;
    LevelResult result;
    bool finished = false;
    std::function<void()> onFinished;

    void Begin(int level) {
        result = {};
        result.level = level;
        finished = false;
        frames_ = 0;
        playFrames_ = -1;
        bossStart_ = -1;
        bossEnd_ = -1;
        held_ = false;
        ReleaseRocketKey();
        coinsAtStart_ = game::links::Coin();
        last_.clear();
        stall_ = {};
        sights_.clear();
        dice_ = Dice(diceSeed * 1000003ull + static_cast<std::uint64_t>(level));
        noise_ = {0.f, 0.f};
        noiseFrames_ = 0;
        letGo_ = 0;
        pendingFrames_ = 0;
        pendingChoice_ = 0;
    }

    // Runs `fn` `frames` frames from now (the next level starts from a clean screen change).
    void After(int frames, std::function<void()> fn) { later_.push_back({frames, std::move(fn)}); }

    void Update() override {
        for (size_t i = 0; i < later_.size();) {
            if (--later_[i].first <= 0) {
                auto fn = std::move(later_[i].second);
                later_.erase(later_.begin() + static_cast<long>(i));
                fn();
            } else {
                ++i;
            }
        }
        if (finished) return;
        using game::GamePlayManager;
        using game::StateGame;
        auto* gpm = GamePlayManager::Instance();
        auto* pc = game::PlayerController::Instance();
        if (!gpm || !pc) return;
        ++frames_;
        // The last level's panels stay up until the new level's loading hides them.
        const std::string panel = gpm->OpenPanel();
        if (playFrames_ < 0) {
            if (GamePlayManager::state != StateGame::PLAY || game::links::LoadingActive() || panel != "none" ||
                game::links::IdMap() != result.level) {
                if (std::getenv("BOT_DEBUG") && frames_ % 300 == 0)
                    std::cerr << "waiting: state " << static_cast<int>(GamePlayManager::state) << " loading "
                              << game::links::LoadingActive() << " panel " << panel << " map " << game::links::IdMap()
                              << " level " << game::links::Level() << "\n";
                return;
            }
            playFrames_ = frames_;
        }
        if (panel == "victory") return Finish(true);
        if (stall_.Frame(gpm->score, BossHealth(), kFrame) && GamePlayManager::state == StateGame::PLAY) {
            result.stalled = true;
            if (std::getenv("BOT_DEBUG")) {
                Gather();
                std::cerr << "stalled at wave " << game::LoadMap::currentWave << ":";
                for (glm::vec2 e : enemies_) std::cerr << " (" << e.x << "," << e.y << ")";
                std::cerr << "\n";
            }
            return Finish(false);
        }
        if ((frames_ - playFrames_) * kFrame > maxSeconds) {
            result.timeout = true;
            return Finish(false);
        }
        if (panel == "gameover") return Finish(false);
        if (panel == "saveme") {
            Release();
            auto* offer = gpm->panelSaveMe;
            if (!offer) return;
            // Every choice is a tap on the offer's button, as a player would make it, so that the
            // attempt's recorded input holds it; a full-screen ad in front is closed first.
            if (pendingFrames_ > 0) {
                --pendingFrames_;  // the press feedback of the last tap
                return;
            }
            if (CloseAd()) return;
            engine::Button* choice = offer->btnClose;
            if (result.continues < maxContinues && game::links::SaveMe() > 0) {
                choice = offer->ButtonSaveMe;
            } else if (result.continues < maxContinues && payContinues &&
                       game::links::Coin() >= game::Economy::Get().continuePrice) {
                choice = offer->btnBuyCoin;
            }
            if (Tap(choice)) {
                pendingFrames_ = kTapFrames;
                pendingChoice_ = choice == offer->btnClose ? 0 : choice == offer->btnBuyCoin ? 2 : 1;
            }
            return;
        }
        // The offer went: the last choice made was taken.
        if (pendingChoice_ > 0) {
            ++result.continues;
            if (pendingChoice_ == 2) ++result.paidContinues;
        }
        pendingChoice_ = 0;
        pendingFrames_ = 0;
        if (GamePlayManager::state == StateGame::NEXTLEVEL) {
            if (bossStart_ >= 0 && bossEnd_ < 0) bossEnd_ = frames_;
            if (result.seconds == 0) result.seconds = (frames_ - playFrames_) * kFrame;
            Release();
            return;
        }
        if (GamePlayManager::state != StateGame::PLAY || game::links::LoadingActive()) {
            Release();
            return;
        }
        if (playFrames_ < 0) playFrames_ = frames_;
        auto* lm = game::LoadMap::Instance();
        if (lm && bossStart_ < 0 && lm->clsBoss && lm->clsBoss->activeInHierarchy()) {
            bossStart_ = frames_;
            if (std::getenv("BOT_DEBUG") && engine::Application::current())
                std::cerr << "boss " << engine::Application::current()->State()["boss"].dump() << "\n";
        }
        if (!bossShot.empty() && bossStart_ >= 0 && frames_ - bossStart_ == 60 * 9) {
            auto* app = engine::Application::current();
            if (app && app->renderer()) {
                app->renderer()->Render(app->scene());
                app->renderer()->SaveScreenshot(bossShot);
            }
        }
        if (game::PlayerController::isDie) {
            if (!wasDead_) {
                ++result.deaths;
                if (bossStart_ >= 0) ++result.bossDeaths;
                if (std::getenv("BOT_DEBUG")) {
                    std::cerr << "death at t=" << frames_ * kFrame << " ship " << lastShip_.x << "," << lastShip_.y << "\n";
                    for (const Threat& th : threats_)
                        if (glm::length(th.p - lastShip_) < 1.2f)
                            std::cerr << "  threat " << th.p.x << "," << th.p.y << " v " << th.v.x << "," << th.v.y << " r " << th.r << "\n";
                }
            }
            wasDead_ = true;
            Release();
            return;
        }
        wasDead_ = false;
        if (LetGo()) {
            Release();
            return;
        }
        Steer(*pc, *gpm);
    }

private:
    // Whether the thumb is off the ship this frame.
    bool LetGo() {
        if (letGo_ > 0) {
            --letGo_;
            return true;
        }
        if (limits.letGoPerSecond > 0.f && dice_.Next() < limits.letGoPerSecond * kFrame) {
            letGo_ = static_cast<int>(dice_.Between(static_cast<float>(limits.letGoMin), static_cast<float>(limits.letGoMax)));
            return true;
        }
        return false;
    }

    // What the pilot acts on: the field as it is, or as it was seen reactionFrames ago with every
    // moving thing carried on along its course.
    void SeeLate() {
        if (limits.reactionFrames <= 0) return;
        sights_.push_back({threats_, rewards_, enemies_, boss_, bossNow_});
        while (static_cast<int>(sights_.size()) > limits.reactionFrames + 1) sights_.pop_front();
        const Sight& old = sights_.front();
        const float late = static_cast<float>(sights_.size() - 1) * kFrame;
        threats_ = old.threats;
        for (Threat& t : threats_) t.p += t.v * late;
        rewards_ = old.rewards;
        for (Reward& r : rewards_) r.p += r.v * late;
        enemies_ = old.enemies;
        boss_ = old.boss;
        bossNow_ = old.bossNow;
    }

    // The miss of a shaky thumb, drawn afresh every aimHoldFrames.
    glm::vec2 AimNoise() {
        if (limits.aimNoise <= 0.f) return {0.f, 0.f};
        if (--noiseFrames_ <= 0) {
            noiseFrames_ = limits.aimHoldFrames;
            noise_ = {dice_.Between(-limits.aimNoise, limits.aimNoise), dice_.Between(-0.5f, 0.5f) * limits.aimNoise};
        }
        return noise_;
    }

    // The boss's health while one is in the field, else 0.
    static float BossHealth() {
        auto* lm = game::LoadMap::Instance();
        float health = 0.f, maxHealth = 0.f;
        if (!lm || !lm->clsBoss || !lm->clsBoss->activeInHierarchy() ||
            !game::ReadBossHealth(*lm->clsBoss, health, maxHealth))
            return 0.f;
        return health;
    }

    void Finish(bool won) {
        Release();
        auto* gpm = game::GamePlayManager::Instance();
        result.won = won;
        if (result.seconds == 0) result.seconds = (frames_ - std::max(0LL, playFrames_)) * kFrame;
        if (bossStart_ >= 0) result.bossSeconds = ((bossEnd_ >= 0 ? bossEnd_ : frames_) - bossStart_) * kFrame;
        result.score = gpm ? gpm->score : 0;
        result.quietSeconds = stall_.longest();
        // What the level paid: the coins it left more, with the continues bought on the way added back.
        result.spent = result.paidContinues * game::Economy::Get().continuePrice;
        result.coins = game::links::Coin() - coinsAtStart_ + result.spent;
        finished = true;
        if (onFinished) onFinished();
    }

    // World to canvas: 100 pixels per unit, origin at the top left and y pointing down. World
    // (-3.6, 6.4) becomes (0, 0) and world (0, 0) becomes (360, 640). The constants must match the
    // game's view, or the injected finger lands away from the ship.
    static glm::vec2 ToCanvas(glm::vec2 w) { return {(w.x + 3.6f) * 100.f, (6.4f - w.y) * 100.f}; }

    // A press and its release on a shown button, through the real input. False while it is not shown.
    static bool Tap(engine::Button* button) {
        auto* app = engine::Application::current();
        return button && app && app->scene() && button->gameObject().activeInHierarchy() &&
               engine::UiQuery::Click(*app->scene(), button->gameObject());
    }

    // Taps the close button of a full-screen ad on screen; false when none shows.
    bool CloseAd() {
        auto* app = engine::Application::current();
        if (!app || !app->scene()) return false;
        engine::GameObject* ad = engine::UiQuery::FindByPath(*app->scene(), "Canvas/HouseAds/AdOverlay");
        if (!ad || !ad->activeInHierarchy()) return false;
        engine::GameObject* close = engine::UiQuery::FindByPath(*app->scene(), "Canvas/HouseAds/AdOverlay/btnClose");
        if (close && close->activeInHierarchy() && engine::UiQuery::Click(*app->scene(), *close)) pendingFrames_ = kTapFrames;
        return true;
    }

    void ReleaseRocketKey() {
        if (rocketKeyDown_) engine::Input::InjectKey(engine::KeyCode::Fire, false);
        rocketKeyDown_ = false;
    }

    void Release() {
        ReleaseRocketKey();
        if (!held_) return;
        engine::Input::InjectPointer(engine::TouchPhase::Ended, ToCanvas(finger_));
        held_ = false;
    }

    glm::vec2 Velocity(const void* key, glm::vec2 p) {
        const auto [it, fresh] = last_.try_emplace(key, Seen{p, frames_});  // one look-up, not two
        glm::vec2 v{0.f};
        if (!fresh && it->second.frame == frames_ - 1) v = (p - it->second.p) / kFrame;
        it->second = {p, frames_};
        return v;
    }

    // Collects the field into three lists: threats_ to avoid, rewards_ to collect, enemies_ to
    // line up under. Inactive objects are skipped throughout, since they may sit in the hierarchy
    // without being on the field. It can set bossNow_ but never clears it, so Steer resets the
    // flag before calling.
    void Gather() {
        threats_.clear();
        rewards_.clear();
        enemies_.clear();
        auto* lm = game::LoadMap::Instance();
        if (lm) {
            engine::Transform& f = lm->transform();
            for (int i = 0; i < f.childCount(); ++i) {
                engine::GameObject& go = f.GetChild(i)->gameObject();
                if (!go.activeInHierarchy()) continue;
                const glm::vec3 p3 = go.transform().position();
                const glm::vec2 p{p3.x, p3.y};
                if (auto* e = go.GetComponent<game::Enemy>()) {
                    if (e->isDie) continue;
                    const glm::vec2 v = Velocity(&go, p);
                    enemies_.push_back(p);
                    threats_.push_back({p, v, 0.42f});
                } else if (lm->clsBoss.get() == &go) {
                    threats_.push_back({p, Velocity(&go, p), 1.25f});
                    boss_ = p;
                    bossNow_ = true;
                    enemies_.push_back(p);
                }
            }
            if (engine::Transform* m = lm->trnThienThach.get()) {
                for (int i = 0; i < m->childCount(); ++i) {
                    engine::GameObject& go = m->GetChild(i)->gameObject();
                    if (!go.activeInHierarchy()) continue;
                    auto* t = go.GetComponent<game::ThienThach>();
                    if (!t || !t->goBody || !t->goBody->activeInHierarchy()) continue;
                    const glm::vec3 p3 = t->goBody->transform().position();
                    const glm::vec2 p{p3.x, p3.y};
                    // The position is taken from the body, but the history is keyed by the parent
                    // object. That works because the key only has to be the same from frame to
                    // frame.
                    threats_.push_back({p, Velocity(&go, p), 0.5f});
                    // A threat at any position, but a target only inside the visible field, so the
                    // ship is not drawn toward something it cannot hit yet.
                    if (p.y < 6.f && p.y > -5.f && std::fabs(p.x) < 3.6f) enemies_.push_back(p);
                }
            }
        }
        if (engine::Transform* root = game::links::EnemyManagerRoot()) GatherItems(*root);
        if (engine::Transform* pool = game::links::BossBulletPool()) {
            for (int i = 0; i < pool->childCount(); ++i) {
                engine::GameObject& go = pool->GetChild(i)->gameObject();
                if (!go.activeInHierarchy()) continue;
                const glm::vec3 p3 = go.transform().position();
                const glm::vec2 p{p3.x, p3.y};
                threats_.push_back({p, Velocity(&go, p), 0.13f});
            }
        }
    }

    // GetComponent<game::Item>, first by exact type (no cast's name comparisons on the way to it):
    // the field holds hundreds of items every frame.
    static game::Item* FindItem(const engine::GameObject& go) {
        for (const auto& c : go.components())
            if (&typeid(*c) == &typeid(game::Item) && c->alive()) return static_cast<game::Item*>(c.get());
        return go.GetComponent<game::Item>();
    }

    void GatherItems(engine::Transform& root) {
        for (int i = 0; i < root.childCount(); ++i) {
            engine::Transform* t = root.GetChild(i);
            engine::GameObject& go = t->gameObject();
            if (!go.activeInHierarchy()) continue;
            auto* item = FindItem(go);
            if (!item) {  // the missile container
                if (t->childCount() > 0) GatherItems(*t);
                else {
                    const glm::vec3 p3 = t->position();
                    threats_.push_back({{p3.x, p3.y}, Velocity(&go, {p3.x, p3.y}), 0.16f});
                }
                continue;
            }
            const glm::vec3 p3 = t->position();
            const glm::vec2 p{p3.x, p3.y};
            const glm::vec2 v = Velocity(&go, p);
            using game::TypeItem;
            switch (item->typeItem) {
                case TypeItem::Trung:
                case TypeItem::Shit:
                case TypeItem::BulletSpace:
                case TypeItem::BulletEnemy9: threats_.push_back({p, v, 0.2f}); break;
                case TypeItem::Gold: rewards_.push_back({p, v, 15.f}); break;
                case TypeItem::Silver: rewards_.push_back({p, v, 10.f}); break;
                case TypeItem::ThitGa1:
                case TypeItem::ThitGa2: rewards_.push_back({p, v, 6.f}); break;
                case TypeItem::DuiGa: rewards_.push_back({p, v, 4.f}); break;
                case TypeItem::BonusBullet: rewards_.push_back({p, v, 25.f}); break;
                default: break;
            }
        }
    }

    // Distance from a point (relative to the ship's centre) to the ship's hull, a 0.94 x 1.02 box.
    static float BoxGap(glm::vec2 d) {
        const glm::vec2 q{std::fabs(d.x) - 0.47f, std::fabs(d.y) - 0.51f};
        return glm::length(glm::max(q, glm::vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f);
    }

    // What Danger needs of a threat that stays the same for every spot weighed in one frame: where
    // it is at both ends of each 0.1-s stretch and how near it can come at all. Only threats within
    // 6 of the ship count.
    void PrepareDanger(glm::vec2 s) {
        near_.clear();
        for (const Threat& th : threats_) {
            const float d0 = glm::length(th.p - s);
            if (d0 > 6.f) continue;
            Near& n = near_.emplace_back();
            n.reachGap = d0 - 0.8f * glm::length(th.v);
            n.clearance = th.r + 1.05f;
            n.r = th.r;
            // A hull gap under 0.35 needs the centres within 0.47 + 0.35 + r across and 0.51 + 0.35 + r
            // along (with a margin for rounding).
            n.reachX = th.r + 0.83f;
            n.reachY = th.r + 0.87f;
            for (int k = 0; k < 8; ++k) {
                const float t0 = 0.1f * static_cast<float>(k), t1 = t0 + 0.1f;
                n.from[k] = th.p + th.v * t0;
                n.to[k] = th.p + th.v * t1;
            }
            n.lo = glm::min(n.from[0], n.to[7]) - n.clearance;
            n.hi = glm::max(n.from[0], n.to[7]) + n.clearance;
        }
    }

    // Danger of flying from `s` to `c`: closest approaches of every threat over the next 0.8 s,
    // each 0.1-s stretch taken as straight relative motion so that fast shots cannot slip between samples.
    // Adding up stops once `value` less the danger so far no longer beats `best`: every term is
    // positive, so the whole could not either.
    float Danger(glm::vec2 s, glm::vec2 c, float value, float best) const {
        const float len = glm::length(c - s);
        const float reach = std::max(len / kFingerSpeed, 1e-3f);
        auto ship = [&](float t) { return s + (c - s) * std::min(1.f, t / reach); };
        glm::vec2 shipFrom[8], shipTo[8];
        for (int k = 0; k < 8; ++k) {
            const float t0 = 0.1f * static_cast<float>(k), t1 = t0 + 0.1f;
            shipFrom[k] = ship(t0);
            shipTo[k] = ship(t1);
        }
        const glm::vec2 lo = glm::min(s, c), hi = glm::max(s, c);
        float danger = 0.f;
        for (const Near& n : near_) {
            // Every sampled relative position lies between a point of the threat's path and one of
            // the ship's, so paths whose boxes stand farther apart than the clearance add nothing.
            if (n.lo.x > hi.x || n.lo.y > hi.y || n.hi.x < lo.x || n.hi.y < lo.y) continue;
            // Over the 0.8 s a threat comes no nearer than this (it moves at most |v| 0.8, the ship at
            // most len), and a hull gap of 0.35 is 0.35 + 0.69 (half the hull's diagonal) + r from
            // its centre: farther, it adds nothing.
            if (n.reachGap - len >= n.clearance) continue;
            for (int k = 0; k < 8; ++k) {
                const glm::vec2 a = n.from[k] - shipFrom[k];
                const glm::vec2 b = n.to[k] - shipTo[k];
                // The closest relative position lies between a and b: a stretch that stays that far
                // apart on one axis adds nothing.
                if (std::min(a.x, b.x) > n.reachX || std::max(a.x, b.x) < -n.reachX || std::min(a.y, b.y) > n.reachY ||
                    std::max(a.y, b.y) < -n.reachY)
                    continue;
                const glm::vec2 ab = b - a;
                const float l2 = glm::dot(ab, ab);
                const float u = l2 > 1e-8f ? std::clamp(-glm::dot(a, ab) / l2, 0.f, 1.f) : 0.f;
                const float gap = BoxGap(a + ab * u) - n.r;
                if (gap < 0.35f) danger += (gap < 0.f ? 120.f : 30.f * (0.35f - gap)) / (1.f + 2.f * (0.1f * static_cast<float>(k)));
            }
            if (!(value - danger > best)) return danger;
        }
        // The walls leave no room to dodge.
        danger += (bossNow_ ? 8.f : 3.f) * std::max(0.f, std::fabs(c.x) - 2.4f);
        return danger;
    }

    // Where each reward can be over the times Value looks ahead (0.1 to 1.2 s, lowered no further
    // than the floor), widened by its reach of 1.6 and a margin for rounding: spots outside gain nothing.
    void PrepareValue() {
        rewardBoxes_.clear();
        for (const Reward& r : rewards_) {
            glm::vec2 a = r.p + r.v * 0.1f, b = r.p + r.v * 1.2f;
            a.y = std::max(a.y, -6.2f);
            b.y = std::max(b.y, -6.2f);
            rewardBoxes_.push_back({glm::min(a, b) - 1.61f, glm::max(a, b) + 1.61f});
        }
    }

    // Value of flying from `s` to `c`; `candidates` lists, in order, every reward whose box may hold c.
    float Value(glm::vec2 s, glm::vec2 c, const std::vector<std::uint32_t>& candidates) const {
        float v = 0.f;
        const float reach = glm::length(c - s) / kFingerSpeed;
        for (const std::uint32_t i : candidates) {
            const Reward& r = rewards_[i];
            const RewardBox& box = rewardBoxes_[i];
            if (c.x < box.lo.x || c.y < box.lo.y || c.x > box.hi.x || c.y > box.hi.y) continue;
            const float t = std::min(1.2f, reach + 0.1f);
            glm::vec2 q = r.p + r.v * t;
            q.y = std::max(q.y, -6.2f);
            const float d = glm::length(q - c);
            if (d < 1.6f) v += r.value * (1.6f - d) / 1.6f * 0.6f;
        }
        // Line up under something to shoot; the nearest column counts most.
        float best = 0.f;
        for (glm::vec2 e : enemies_) {
            if (e.y < c.y + 0.3f || e.y > 6.2f) continue;
            const float dx = std::fabs(e.x - c.x);
            if (dx < 0.45f) best = std::max(best, 6.f - 0.3f * (e.y - c.y));
            v += std::max(0.f, 0.6f - dx) * 1.5f;
        }
        v += std::max(best, 0.f);
        // Stay low and central enough to keep room to dodge.
        v -= 0.9f * std::fabs(c.y - homeY_) + (bossNow_ ? 0.6f : 0.15f) * std::fabs(c.x);
        v -= 0.6f * glm::length(c - s);
        return v;
    }

    void Steer(game::PlayerController& pc, game::GamePlayManager& gpm) {
        const glm::vec3 s3 = pc.transform().position();
        const glm::vec2 s{s3.x, s3.y};
        lastShip_ = s;
        if (!held_) {
            finger_ = s;
            engine::Input::InjectPointer(engine::TouchPhase::Began, ToCanvas(finger_));
            held_ = true;
            return;
        }
        bossNow_ = false;
        Gather();
        SeeLate();
        homeY_ = bossNow_ ? pc.dMinY + 0.15f : pc.dMinY + 0.5f;
        // The rocket key pressed last frame is let go (a press is one frame's edge).
        ReleaseRocketKey();
        // Swarmed: a rocket clears the field. Fired by its key, as a player would, so that the
        // attempt's recorded input holds it.
        if (gpm.rocket > 0 && frames_ - lastRocket_ > 120) {
            int near = 0;
            for (const Threat& th : threats_)
                if (glm::length(th.p - s) < 2.2f) ++near;
            if (enemies_.size() >= 16 || near >= 7) {
                engine::Input::InjectKey(engine::KeyCode::Fire, true);
                rocketKeyDown_ = true;
                lastRocket_ = frames_;
            }
        }
        PrepareDanger(s);
        PrepareValue();
        weighed_.Clear(59 + rewards_.size() + enemies_.size());
        glm::vec2 best = s;
        float bestScore = -1e9f;
        auto consider = [&](glm::vec2 c) {
            // Spots clamped onto one already weighed score the same and cannot beat it.
            const std::uint64_t key = std::uint64_t{std::bit_cast<std::uint32_t>(c.x)} << 32 | std::bit_cast<std::uint32_t>(c.y);
            if (!weighed_.Insert(key)) return;
            // Danger is never negative: a spot whose value alone does not beat the best cannot win.
            const float value = Value(s, c, candidates_);
            if (!(value > bestScore)) return;
            const float score = value - Danger(s, c, value, bestScore);
            if (score > bestScore) {
                bestScore = score;
                best = c;
            }
        };
        // Where the game lets the ship go.
        auto place = [&](glm::vec2 c) {
            c.x = std::clamp(c.x, pc.dMinX + 0.05f, pc.dMaxX - 0.05f);
            c.y = std::clamp(c.y, pc.dMinY, std::min(pc.dMaxY, -1.0f));
            return c;
        };
        // The spots, in the order they are weighed, in groups that lie close together: a group is
        // weighed against only the rewards whose boxes reach its own.
        spots_.clear();
        std::size_t groups[4];
        spots_.push_back(place(s));
        for (float dx : {-1.6f, -1.1f, -0.7f, -0.4f, -0.2f, 0.2f, 0.4f, 0.7f, 1.1f, 1.6f})
            for (float dy : {-0.8f, -0.4f, 0.f, 0.4f, 0.8f}) spots_.push_back(place(s + glm::vec2{dx, dy}));
        groups[0] = spots_.size();
        for (float x = -3.f; x <= 3.01f; x += 1.f) spots_.push_back(place({x, homeY_}));
        groups[1] = spots_.size();
        for (const Reward& r : rewards_) spots_.push_back(place({r.p.x + r.v.x * 0.3f, std::max(r.p.y + r.v.y * 0.3f, -5.9f)}));
        groups[2] = spots_.size();
        for (glm::vec2 e : enemies_) spots_.push_back(place({e.x, homeY_}));
        groups[3] = spots_.size();
        std::size_t from = 0;
        for (int g = 0; g < 4; ++g) {
            const std::size_t to = groups[g];
            if (from == to) continue;
            glm::vec2 lo = spots_[from], hi = spots_[from];
            for (std::size_t k = from + 1; k < to; ++k) {
                lo = glm::min(lo, spots_[k]);
                hi = glm::max(hi, spots_[k]);
            }
            candidates_.clear();
            for (std::size_t i = 0; i < rewardBoxes_.size(); ++i) {
                const RewardBox& b = rewardBoxes_[i];
                if (!(hi.x < b.lo.x || lo.x > b.hi.x || hi.y < b.lo.y || lo.y > b.hi.y))
                    candidates_.push_back(static_cast<std::uint32_t>(i));
            }
            for (std::size_t k = from; k < to; ++k) consider(spots_[k]);
            from = to;
        }
        // Move the finger toward the chosen spot at a thumb's speed.
        best += AimNoise();
        best.x = std::clamp(best.x, pc.dMinX + 0.05f, pc.dMaxX - 0.05f);
        best.y = std::clamp(best.y, pc.dMinY, std::min(pc.dMaxY, -1.0f));
        glm::vec2 step = best - s;
        const float maxStep = kFingerSpeed * kFrame;
        if (glm::length(step) > maxStep) step = glm::normalize(step) * maxStep;
        finger_ += step;
        const glm::vec2 target = s + step;
        finger_ = target;  // pressed on the ship, so finger and ship coincide
        engine::Input::InjectPointer(engine::TouchPhase::Moved, ToCanvas(finger_));
    }

    struct Seen {
        glm::vec2 p;
        long long frame;
    };
    struct Sight {
        std::vector<Threat> threats;
        std::vector<Reward> rewards;
        std::vector<glm::vec2> enemies;
        glm::vec2 boss;
        bool bossNow;
    };
    struct Near {
        float reachGap, clearance, r;
        float reachX, reachY;  // farther apart than this across or along, a stretch adds nothing
        glm::vec2 from[8], to[8];
        glm::vec2 lo, hi;  // the box of its 0.8-s path, widened by the clearance
    };
    std::deque<Sight> sights_;
    struct RewardBox {
        glm::vec2 lo, hi;
    };
    std::vector<Near> near_;
    std::vector<RewardBox> rewardBoxes_;  // one per reward, as PrepareValue found them
    // A set of 64-bit keys, emptied in constant time: open addressing, a slot counting as empty
    // unless it was filled since the last Clear.
    class KeySet {
    public:
        // Empties the set, with room for `most` keys.
        void Clear(std::size_t most) {
            std::size_t size = 16;
            while (size < 2 * most) size *= 2;
            if (size > keys_.size()) {
                keys_.assign(size, 0);
                filled_.assign(size, 0);
                round_ = 0;
            }
            if (++round_ == 0) {  // the counter wrapped: no slot may look filled
                std::fill(filled_.begin(), filled_.end(), 0);
                round_ = 1;
            }
        }
        // False when `key` was there already.
        bool Insert(std::uint64_t key) {
            const std::size_t mask = keys_.size() - 1;
            for (std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;; i = (i + 1) & mask) {
                if (filled_[i] != round_) {
                    filled_[i] = round_;
                    keys_[i] = key;
                    return true;
                }
                if (keys_[i] == key) return false;
            }
        }

    private:
        std::vector<std::uint64_t> keys_;
        std::vector<std::uint32_t> filled_;
        std::uint32_t round_ = 0;
    };
    KeySet weighed_;  // the spots weighed this frame, as their bits
    std::vector<glm::vec2> spots_;            // this frame's spots, in the order they are weighed
    std::vector<std::uint32_t> candidates_;   // rewards that may count for the group of spots weighed
    Dice dice_{1};
    glm::vec2 noise_{0.f};
    int noiseFrames_ = 0, letGo_ = 0;
    static constexpr int kTapFrames = 30;  // frames given to a tap's answer before another
    int pendingFrames_ = 0, pendingChoice_ = 0;  // 1 a token, 2 coins
    std::unordered_map<const void*, Seen> last_;
    std::vector<std::pair<int, std::function<void()>>> later_;
    std::vector<Threat> threats_;
    std::vector<Reward> rewards_;
    std::vector<glm::vec2> enemies_;
    glm::vec2 boss_{0.f};
    glm::vec2 finger_{0.f};
    glm::vec2 lastShip_{0.f};
    float homeY_ = -4.6f;
    bool bossNow_ = false;
    bool held_ = false, rocketKeyDown_ = false;
    bool wasDead_ = false;
    long long frames_ = 0, playFrames_ = -1, bossStart_ = -1, bossEnd_ = -1, lastRocket_ = -1000;
    int coinsAtStart_ = 0;
    StallWatch stall_;
};

json ToJson(const LevelResult& r) {
    return {{"level", r.level}, {"seed", r.seed},          {"won", r.won},     {"continues", r.continues},
            {"paidContinues", r.paidContinues}, {"spent", r.spent}, {"bossDeaths", r.bossDeaths},
            {"seconds", r.seconds}, {"bossSeconds", r.bossSeconds}, {"score", r.score}, {"coins", r.coins},
            {"deaths", r.deaths}, {"timeout", r.timeout}, {"stalled", r.stalled}, {"quietSeconds", r.quietSeconds}};
}

// The ship state a player would have reached by level N, from the campaign run.
struct Profile {
    int idSpace = 0;
    std::vector<int> owned, power, max;
};

// Returns the state from the first entry for this level that has a "before" object. An unreadable
// file, broken JSON or a missing level all give nullopt, and the caller then plays with the store
// as it is.
std::optional<Profile> ReadProfile(const std::string& file, int level) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    json j = json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("levels")) return std::nullopt;
    for (const json& l : j["levels"]) {
        if (l.value("level", 0) != level || !l.contains("before")) continue;
        const json& b = l["before"];
        Profile p;
        p.idSpace = b.value("idSpace", 0);
        p.owned = b.value("owned", std::vector<int>{});
        p.power = b.value("power", std::vector<int>{});
        p.max = b.value("max", std::vector<int>{});
        return p;
    }
    return std::nullopt;
}

// Written in the form ReadProfile reads back. The coins are recorded too, but a profile does not
// restore them.
json Snapshot(const game::DataManager& dm) {
    json owned = json::array(), power = json::array(), max = json::array();
    for (const auto& s : dm.upgradeData.lstUpgrade) {
        owned.push_back(s.buy.isUnlock == 1 ? 1 : 0);
        power.push_back(s.levelPower);
        max.push_back(s.levelMax);
    }
    return {{"idSpace", dm.upgradeData.idSpace}, {"owned", owned}, {"power", power}, {"max", max}, {"coins", dm.coin}};
}

// Only unlocks ships, never locks one, and leaves alone ships the profile has no entry for. The
// equipped index is checked against the list, since the file may describe a different number of
// ships.
void Apply(game::DataManager& dm, const Profile& p) {
    auto& l = dm.upgradeData.lstUpgrade;
    for (size_t i = 0; i < l.size(); ++i) {
        if (i < p.owned.size() && p.owned[i]) l[i].buy.isUnlock = 1;
        if (i < p.power.size()) l[i].levelPower = p.power[i];
        if (i < p.max.size()) l[i].levelMax = p.max[i];
    }
    if (p.idSpace >= 0 && static_cast<size_t>(p.idSpace) < l.size()) dm.upgradeData.idSpace = p.idSpace;
    dm.SaveUpgradeData();
}

// What a level puts in front of the player: its enemy kinds, barriers, rock showers by where they
// come from, dives and several shooters at once. The report names a chapter's first meetings.
json Elements(const game::MapData& map) {
    std::vector<std::string> out;
    auto add = [&](std::string e) {
        if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(std::move(e));
    };
    const char* rockFrom[] = {"", "rocks from above", "rocks from the right", "rocks from the left"};
    const size_t waves = map.lsInfo.size() - (map.haveBoss && !map.lsInfo.empty() ? 1 : 0);
    for (size_t w = 0; w < waves; ++w) {
        const game::InfoMap& info = map.lsInfo[w];
        if (info.isMeteorWave()) {
            if (info.idThienThach >= 1 && info.idThienThach <= 3) add(rockFrom[info.idThienThach]);
            continue;
        }
        for (const game::InfoEnemy& e : info.Entities()) {
            const int t = static_cast<int>(e.Type);
            if (t == 11) add("barrier");
            else if (t >= 0) add("kind " + std::to_string(t));
        }
    }
    if (map.pressure.dives.value_or(game::LoadMap::idMap > 3)) add("dives");
    if (map.pressure.shooters > 1) add(std::to_string(map.pressure.shooters) + " shooters");
    if (map.haveBoss) add("boss " + std::to_string(static_cast<int>(map.typeBoss) + 1));
    return out;
}

// Spend like a player who buys upgrades as they come: after each level the cheapest of the next
// ship and the equipped ship's next power and max steps, again and again while the coins held stay
// above `reserve` (a continue's price, kept for a bad moment). A new ship is equipped at once.
json Shop(game::DataManager& dm, int reserve) {
    json bought = json::array();
    auto& l = dm.upgradeData.lstUpgrade;
    auto step = [](const auto& steps, int lv) {
        return lv + 1 < static_cast<int>(steps.size()) ? steps[static_cast<size_t>(lv)].price : -1;
    };
    for (;;) {
        int next = -1;
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i].buy.isUnlock != 1) {
                next = static_cast<int>(i);
                break;
            }
        auto& cur = l[static_cast<size_t>(dm.upgradeData.idSpace)];
        const int ship = next >= 0 ? l[static_cast<size_t>(next)].buy.price : -1;
        const int power = step(cur.power, cur.levelPower), max = step(cur.max, cur.levelMax);
        int cheapest = -1;
        for (int price : {ship, power, max})
            if (price > 0 && (cheapest < 0 || price < cheapest)) cheapest = price;
        if (cheapest < 0 || dm.coin - cheapest < reserve) break;
        if (cheapest == ship && dm.SetBuySpace(next)) {
            dm.SetEquipSpace(next);
            bought.push_back("ship" + std::to_string(next));
        } else if (cheapest == power && dm.SetUpgradePower(dm.upgradeData.idSpace)) {
            bought.push_back("power" + std::to_string(cur.levelPower));
        } else if (cheapest == max && dm.SetUpgradeMax(dm.upgradeData.idSpace)) {
            bought.push_back("max" + std::to_string(cur.levelMax));
        } else {
            break;
        }
    }
    return bought;
}

}  // namespace bot

int main(int argc, char** argv) {
    CLI::App cli{"Vexar Raid bot: plays levels headless and reports how they went"};
    int level = 1, continues = 2, lastLevel = 35, tokens = 2;
    unsigned seed = 1;
    bool campaign = false;
    double limit = 400.0;
    std::string pilotName = "super";
    std::string bossShot, profile, out, report, campaignFile, md, png, dataDir, assets, replayFile;
    cli.add_option("--level", level, "level to play");
    cli.add_option("--seed", seed, "random seed");
    cli.add_option("--continues", continues, "continues the bot may take per level");
    cli.add_option("--tokens", tokens, "continue tokens in the store at the start of a level");
    cli.add_option("--profile", profile, "campaign record whose ship state is used for --level");
    cli.add_option("--pilot", pilotName, "who plays: super (sees and moves at once) or human (human limits)")
        ->check(CLI::IsMember({"super", "human"}));
    cli.add_flag("--campaign", campaign, "play levels 1..--last in order, buying what it can afford");
    cli.add_option("--last", lastLevel, "last level of --campaign");
    cli.add_option("--out", out, "write the result (JSON) here instead of stdout");
    cli.add_option("--limit", limit, "simulated seconds before a level counts as lost");
    cli.add_option("--data-dir", dataDir, "store directory (a fresh temporary one by default)");
    cli.add_option("--assets", assets, "assets directory");
    cli.add_option("--boss-shot", bossShot, "screenshot file taken 9 s into the boss fight");
    cli.add_option("--replay", replayFile, "keep the last level attempt played as this replay file");
    cli.add_option("--report", report, "results (JSON lines) to turn into a table and a plot");
    cli.add_option("--campaign-file", campaignFile, "campaign record for the report");
    cli.add_option("--md", md, "Markdown table to write");
    cli.add_option("--png", png, "plot to write");
    CLI11_PARSE(cli, argc, argv);

    if (!report.empty()) return bot::WriteReport(report, campaignFile, md, png);

    const bool ownDataDir = dataDir.empty();
    if (ownDataDir) {
        // A store thrown away at the end needs no disk: in memory, its every durable write is not
        // waited for.
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK | X_OK) == 0 ? shm : std::filesystem::temp_directory_path();
        dataDir = (base / ("vexar-bot-" + std::to_string(::getpid()) + "-" + std::to_string(level) + "-" + std::to_string(seed)))
                      .string();
        std::filesystem::remove_all(dataDir);
    }
    {
        // A veteran's store: the first-run walk-through is over before the game starts.
        std::filesystem::create_directories(dataDir);
        std::string error;
        if (auto store = engine::SqlitePrefs::Open(std::filesystem::path(dataDir) / "prefs.db", &error))
            store->SetInt(game::DataManager::kKeyTut, 100);
        else
            std::cerr << "bot: cannot prepare the store in " << dataDir << ": " << error << "\n";
    }
    if (!replayFile.empty()) game::replay::InstallHooks();
    engine::AppOptions options;
    options.headless = true;
    options.noDraw = bossShot.empty();  // the boss picture is the only frame a bot run draws
    options.seed = seed;
    options.dataDir = dataDir;
    options.assets = assets;
    options.seconds = campaign ? limit * lastLevel * 4 : limit + 30.0;
    options.argv0 = argv[0];
    engine::Application app(std::move(options));
    app.AddStartCheck([] { return game::TuningFaultText(); });
    app.SetSceneBuilder([](engine::Scene& scene) { game::BuildGameScene(scene); });
    game::RegisterAutomation(app);

    json record{{"seed", seed}, {"pilot", pilotName}, {"levels", json::array()}};
    bot::Pilot* pilot = nullptr;
    int current = campaign ? std::max(1, level) : level;
    int attempts = 0;
    json tried = json::object();
    long long startFrame = 0;
    int rc = 0;
    app.AddStartHook([&](engine::Scene& scene) {
        if (!replayFile.empty())
            game::replay::Recorder::Install((std::filesystem::path(dataDir) / "replays").string());
        auto* dm = game::DataManager::Instance();
        if (dm) {
            if (!campaign && !profile.empty())
                if (auto p = bot::ReadProfile(profile, level)) bot::Apply(*dm, *p);
        }
        engine::GameObject* go = scene.CreateObject("Bot");
        pilot = go->AddComponent<bot::Pilot>();
        pilot->maxContinues = continues;
        pilot->maxSeconds = limit;
        pilot->bossShot = bossShot;
        pilot->diceSeed = seed;
        if (pilotName == "human") pilot->limits = bot::PilotLimits::Human();
        if (const char* t = std::getenv("BOT_LIMITS")) {  // tuning aid: "reactionFrames aimNoise letGoPerSecond"
            std::istringstream in(t);
            in >> pilot->limits.reactionFrames >> pilot->limits.aimNoise >> pilot->limits.letGoPerSecond;
        }
        auto start = [&] {
            if (auto* d = game::DataManager::Instance()) {
                const int have = game::links::SaveMe();
                if (have < tokens) d->AddSaveMe(tokens - have);
            }
            pilot->Begin(current);
            startFrame = engine::Time::frameCount;
            game::PlayLevelFromStart(current);
        };
        pilot->onFinished = [&, start] {
            bot::LevelResult r = pilot->result;
            r.seed = seed;
            json j = bot::ToJson(r);
            j["pilot"] = pilotName;
            if (!campaign) {
                record = j;
                app.RequestQuit();
                return;
            }
            auto* d = game::DataManager::Instance();
            ++attempts;
            // Every attempt's play, deaths and spending count toward the level.
            for (const char* k : {"seconds", "deaths", "paidContinues", "spent", "coins"})
                tried[k] = tried.value(k, 0.0) + j.value(k, 0.0);
            tried["stalls"] = tried.value("stalls", 0) + (r.stalled ? 1 : 0);
            if (r.won || attempts >= 6) {
                j["attempts"] = attempts;
                j["tried"] = tried;
                tried = json::object();
                j["held"] = d ? d->coin : 0;
                j["bought"] = d ? bot::Shop(*d, game::Economy::Get().continuePrice) : json::array();
                j["after"] = d ? bot::Snapshot(*d) : json();
                if (auto* lm = game::LoadMap::Instance()) j["elements"] = bot::Elements(lm->data);
                record["levels"].push_back(j);
                std::cerr << "level " << current << (r.won ? " won" : " lost") << " coins " << r.coins << " total "
                          << (d ? d->coin : 0) << " bought " << j["bought"].dump() << "\n";
                attempts = 0;
                ++current;
                if (current > lastLevel) {
                    app.RequestQuit();
                    return;
                }
            }
            // Leave the way the panel's home button does: panel closed, then the home screen.
            pilot->After(2, [] {
                if (auto* g = game::GamePlayManager::Instance()) {
                    for (engine::Component* p : {static_cast<engine::Component*>(g->panelComplete),
                                                 static_cast<engine::Component*>(g->panelGameOver)})
                        if (p) p->gameObject().SetActive(false);
                }
                engine::Time::timeScale = 1.f;
                game::links::ChangeScene(game::Scene::HOME);
            });
            pilot->After(30, start);
        };
        start();
        (void)startFrame;
    });
    rc = app.Run();
    if (!replayFile.empty()) {
        game::replay::Recorder::Uninstall();  // writes the attempt still open
        std::error_code ec;
        const std::string last = game::replay::Recorder::LastFile();
        if (last.empty() || !std::filesystem::copy_file(last, replayFile, std::filesystem::copy_options::overwrite_existing, ec)) {
            std::cerr << "bot: no replay to keep in " << replayFile << (ec ? ": " + ec.message() : std::string()) << "\n";
            if (rc == 0) rc = 1;
        }
    }
    if (campaign) {
        // Each level's "before" is the state it was started with.
        json levels = json::array();
        json before = {{"idSpace", 0}, {"owned", {1, 0, 0}}, {"power", {1, 1, 1}}, {"max", {0, 0, 0}}, {"coins", 0}};
        for (json l : record["levels"]) {
            l["before"] = before;
            before = l["after"];
            levels.push_back(l);
        }
        record["levels"] = levels;
        if (auto* d = game::DataManager::Instance(); d && d->upgradeData.lstUpgrade.size() >= 3) {
            const auto& l = d->upgradeData.lstUpgrade;
            record["prices"] = {{"power", l[0].power.empty() ? 0 : l[0].power[1].price},
                                {"ship1", l[1].buy.price},
                                {"ship2", l[2].buy.price}};
        }
    } else if (!record.contains("level")) {
        record = bot::ToJson(pilot ? pilot->result : bot::LevelResult{});
        record["seed"] = seed;
        record["level"] = level;
        record["won"] = false;
        record["timeout"] = true;
    }
    if (ownDataDir) std::filesystem::remove_all(dataDir);  // a directory given is the caller's to keep
    if (out.empty()) {
        std::cout << record.dump() << std::endl;
    } else {
        std::ofstream f(out);
        f << record.dump(1) << "\n";
    }
    return rc;
}
