// Calls into the walk-through that do nothing while it lacks the step (or is not in the scene).
#pragma once

#include "menus/TutManager.h"

namespace engine {
class GameObject;
}

namespace game::tut {

inline bool Running() {
    TutManager* t = TutManager::instance();
    return t && t->IsTut();
}

// Points the walk-through at `target` (null clears its pointer).
template <class T = TutManager>
void PointAt(engine::GameObject* target) {
    T* t = TutManager::instance();
    if (!t || !t->IsTut()) return;
    if constexpr (requires(T & m) { m.SetTut(target); }) t->SetTut(target);
}

template <class T = TutManager>
void HomeRefresh(int step) {
    T* t = TutManager::instance();
    if (!t || !t->IsTut()) return;
    if constexpr (requires(T & m) { m.HomeRefresh(step); }) t->HomeRefresh(step);
}

}  // namespace game::tut
