#pragma once

namespace engine {

// Marks a behaviour that takes presses on UI: the event system gives the press (down, up,
// click) to the nearest object, from the hit graphic upward, that has one. Without any, the
// hit object's own behaviours get the events.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
};

}  // namespace engine
