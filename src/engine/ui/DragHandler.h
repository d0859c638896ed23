#pragma once

namespace engine {

struct PointerEvent;

// Marks a behaviour that takes drags on UI (scroll views). The nearest one above the hit
// graphic gets OnBeginDrag once the pointer has moved past the drag threshold, OnDrag while it
// moves and OnEndDrag on release; a press on another handler below it is then cancelled.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& /*e*/) {}
    virtual void OnEndDrag(const PointerEvent& /*e*/) {}
};

}  // namespace engine
