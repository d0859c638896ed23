#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// A trigger volume at the edge of the field: whatever enters it goes back to its pool.
class DestroyerBoundary : public engine::Behaviour {
public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace game
