#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// The first-run walk-through.
class TutManager : public engine::Behaviour {
public:
    static TutManager* instance() { return s_instance.get(); }

    engine::GameObject* objBgDes = nullptr;  // the caption box
    int countTut = 0;
    int maxTut = 16;

    bool IsTut() const { return countTut <= maxTut; }
    void HideDes();
    // Points the walk-through at a target (none: only tints the overlay).
    void SetTut(engine::GameObject* target) { (void)target; }

    void Awake() override { s_instance = this; }

private:
    static inline engine::Ref<TutManager> s_instance;
};

}  // namespace game
