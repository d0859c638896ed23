#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

// Marks a popup, panel, dialog or overlay. While it is the topmost one drawn, the keyboard and
// controller focus moves only among the controls under it: never onto what lies beneath, nor
// onto anything drawn above it that is not part of it (an ad banner). It opens with the focus on
// `primary` (or, without one, on its largest control); when it closes the focus goes back to
// where it was before it opened.
class Modal final : public Behaviour {
public:
    Ref<GameObject> primary;

    ~Modal() override { Close(); }
    void OnEnable() override { open_.push_back(this); }
    void OnDisable() override { Close(); }
    // Some popup, panel, dialog or overlay is showing.
    static bool anyOpen() { return !open_.empty(); }

private:
    void Close() { open_.erase(std::remove(open_.begin(), open_.end(), this), open_.end()); }
    static inline std::vector<const Modal*> open_;
};

}  // namespace engine
