#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// Calls fn on each enabled behaviour of an active object. It walks a snapshot held through Refs, so
// callbacks may add, disable or destroy behaviours (and the object) while it runs.
template <class Fn>
void ForEachBehaviour(GameObject* go, Fn fn) {
    if (!go || !go->alive() || !go->activeInHierarchy()) return;
    std::vector<Ref<Behaviour>> list;
    for (auto& c : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->alive()) list.emplace_back(b);
    for (auto& r : list) {
        Behaviour* b = r.get();
        if (b && b->enabled() && b->gameObject().activeInHierarchy()) fn(*b);
    }
}

}  // namespace engine
