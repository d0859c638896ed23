// The "new enemy" card: the first time a player meets a kind with a card, its picture, name and
// one line slide in under the play screen's top bar for a few seconds of game time. It takes no
// presses, so the finger on the ship keeps its drag, and play goes on under it. The kinds already
// met are stored with the player's data (a replay starts from them, so it shows the same cards).
// The same strip also carries a boss's name as it flies in.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class EnemyCard : public engine::Behaviour {
public:
    static constexpr const char* kSeenKey = "seenEnemies";
    static constexpr float kCardSeconds = 4.f;
    static constexpr float kBannerSeconds = 3.5f;

    struct Entry {
        int type = 0;  // the level data's slot
        std::string id, art, name, line;
    };
    // The kinds that have a card, from the enemy table (set when the templates are registered).
    static void SetCards(std::vector<Entry> cards);
    static const Entry* CardFor(int type);

    // The kinds a player has met, by id, from the stored list ("Enemy19,Enemy21").
    static bool Seen(const std::string& id);
    static void MarkSeen(const std::string& id);

    // Of the kinds of a wave (slots), the first with a card not yet seen is shown and marked seen;
    // the others wait for a later wave. False when there was none.
    static bool MeetKinds(const std::vector<int>& types);
    // The boss's name on a banner while it flies in.
    static void AnnounceBoss(const std::string& name);

    engine::Transform* card = nullptr;
    engine::Image* imgArt = nullptr;
    engine::Text* txtName = nullptr;
    engine::Text* txtLine = nullptr;
    engine::Transform* banner = nullptr;
    engine::Text* txtBoss = nullptr;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static EnemyCard* Get();
    void Pop(engine::Transform* t, float seconds, engine::RoutineHandle& handle);
    engine::Routine HideLater(engine::Transform* t, float seconds);

    engine::RoutineHandle cardHide_, bannerHide_;
    static inline std::vector<Entry> cards_;
};

}  // namespace game
