#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

// Clips the drawing and the hit testing of everything below it to its rect (axis-aligned
// canvas bounds). A scroll view's viewport carries one.
class RectMask : public Behaviour {};

}  // namespace engine
