#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A circle centred on `offset`; the larger of the object's x and y scales applies to the radius.
class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    void BuildShapes(const ColliderShapes::Frame& frame, ColliderShapes& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
