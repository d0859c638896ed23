#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

// The "click receiver" that goes with a nested canvas (the tutorial adds one to lift its
// target). Adding it brings a Canvas to the object if there is none; every canvas is hit
// tested, so the component itself only marks the pairing.
class GraphicRaycaster : public Behaviour {
public:
    void Awake() override;
};

}  // namespace engine
