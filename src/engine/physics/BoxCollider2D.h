#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// An axis-aligned box in the object's frame, `size` wide and tall, centred on `offset`.
class BoxCollider2D final : public Collider2D {
public:
    glm::vec2 size() const { return size_; }
    void SetSize(glm::vec2 size);

protected:
    void BuildShapes(const ColliderShapes::Frame& frame, ColliderShapes& out) const override;

private:
    glm::vec2 size_{1.f, 1.f};
};

}  // namespace engine
