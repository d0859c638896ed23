/*
 * Scrolls by changing the content's anchoredPosition, with all limits measured in the viewport's
 * local space, y up. CalculateOffset is the shared bounds test: it returns the correction that
 * brings the content back over the view. OnBeginDrag stores the starting points, OnDrag places the
 * content from them, and LateUpdate samples the speed during the drag, then spends it on inertia
 * or spring-back after release. ScrollView and SetNormalizedPosition move the content directly and
 * cancel that speed.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/Time.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Maps an overshoot to a smaller one that levels off towards the view size. An overshoot of 100 in
// a 400 px view gives about 48, with the sign kept.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0.f) return 0.f;
    return (1.f - 1.f / (std::abs(over) * 0.55f / viewSize + 1.f)) * viewSize * (over < 0.f ? -1.f : 1.f);
}

// Critically damped spring towards target (real time).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when elasticity is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True once the step has reached or passed the target from either side; it then lands exactly
    // and stops, so the spring does not oscillate.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = 0.f;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* rt) {
    viewport_ = rt;
    EnsureMask();
}

void ScrollRect::EnsureMask() {
    RectTransform* v = viewport();
    if (v && !v->gameObject().GetComponent<RectMask>()) v->gameObject().AddComponent<RectMask>();
}

void ScrollRect::Start() {
    EnsureMask();
    // Seeds the speed measurement, so the first sample is not a jump from zero.
    prevPosition_ = ContentPosition();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* v = viewport();
    if (!v) return {};
    LocalRect r = v->localRect();
    return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* v = viewport();
    RectTransform* c = content_.get();
    if (!v || !c) return {};
    LocalRect cr = c->localRect();
    auto map = c->canvasMap();
    glm::vec2 lo{1e30f}, hi{-1e30f};
    const glm::vec2 pts[4] = {cr.min(), cr.max(), {cr.x, cr.y + cr.height}, {cr.x + cr.width, cr.y}};
    // All four corners are mapped, since under rotation two opposite ones would not give the full
    // extent.
    for (glm::vec2 p : pts) {
        glm::vec2 q = v->CanvasToLocal(map(p));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    Bounds b{lo, hi};
    // Content smaller than the view behaves as if padded to the view's size around its pivot.
    Bounds view = ViewBounds();
    glm::vec2 excess = view.size() - b.size();
    glm::vec2 pivot = c->pivot();
    for (int i = 0; i < 2; ++i)
        if (excess[i] > 0.f) {
            // With a 400 px view, 100 px content and pivot y 1, the whole 300 goes below, which
            // pins the content to the top.
            b.min[i] -= excess[i] * pivot[i];
            b.max[i] += excess[i] * (1.f - pivot[i]);
        }
    return b;
}

// Tests the content as if already moved by delta. If its top would sit at 380 in a view ending at
// 400, offset.y is 20. Zero means no gap on that axis. The padding in ContentBounds keeps small
// content from leaving gaps on both sides.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset{0.f};
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds view = ViewBounds();
    Bounds content = ContentBounds();
    content.min += delta;
    content.max += delta;
    if (horizontal) {
        if (content.min.x > view.min.x)
            offset.x = view.min.x - content.min.x;
        else if (content.max.x < view.max.x)
            offset.x = view.max.x - content.max.x;
    }
    if (vertical) {
        if (content.max.y < view.max.y)
            offset.y = view.max.y - content.max.y;
        else if (content.min.y > view.min.y)
            offset.y = view.min.y - content.min.y;
    }
    return offset;
}

glm::vec2 ScrollRect::ContentPosition() const {
    RectTransform* c = content_.get();
    return c ? c->anchoredPosition() : glm::vec2(0.f);
}

void ScrollRect::SetContentPosition(glm::vec2 p) {
    RectTransform* c = content_.get();
    if (!c) return;
    glm::vec2 cur = c->anchoredPosition();
    // Locked axes keep their current value, so callers can compute both freely.
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) c->SetAnchoredPosition(p);
}

glm::vec2 ScrollRect::CanvasDeltaToView(glm::vec2 d) const {
    RectTransform* v = viewport();
    if (!v) return {d.x, -d.y};
    // Converting two points and subtracting cancels the viewport's position and leaves its scale
    // and rotation.
    return v->CanvasToLocal(d) - v->CanvasToLocal({0.f, 0.f});
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    if (!isActiveAndEnabled() || !content_) return;
    dragging_ = true;
    // Taking hold of moving content stops it.
    velocity_ = glm::vec2(0.f);
    settleVelocity_ = glm::vec2(0.f);
    pointerStart_ = e.canvasPosition;
    contentStart_ = ContentPosition();
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!dragging_ || !content_) return;
    // Measured from the drag's start, not the last event, so rubber resistance does not build up
    // on itself.
    glm::vec2 pos = contentStart_ + CanvasDeltaToView(e.canvasPosition - pointerStart_);
    glm::vec2 offset = CalculateOffset(pos - ContentPosition());
    pos += offset;
    if (movementType == MovementType::Elastic) {
        Bounds view = ViewBounds();
        for (int i = 0; i < 2; ++i)
            if (offset[i] != 0.f) pos[i] -= RubberDelta(offset[i], view.size()[i]);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
    if (!content_) return;
    const float dt = Time::unscaledDeltaTime;
    glm::vec2 offset = CalculateOffset(glm::vec2(0.f));
    if (!dragging_ && (offset != glm::vec2(0.f) || velocity_ != glm::vec2(0.f)) && dt > 0.f) {
        glm::vec2 pos = ContentPosition();
        for (int i = 0; i < 2; ++i) {
            // An axis past its end springs back, while the other one may still coast.
            if (movementType == MovementType::Elastic && offset[i] != 0.f) {
                float v = velocity_[i];
                pos[i] = SmoothDamp(pos[i], pos[i] + offset[i], v, elasticity, dt);
                if (std::abs(v) < 1.f) v = 0.f;
                velocity_[i] = v;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: two
                // half-second steps leave the same 0.135 as one full second.
                velocity_[i] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[i]) < 1.f) velocity_[i] = 0.f;
                pos[i] += velocity_[i] * dt;
            } else {
                velocity_[i] = 0.f;
            }
        }
        if (movementType == MovementType::Clamped) {
            // The position is applied first because CalculateOffset measures the content where it
            // currently is.
            SetContentPosition(pos);
            pos += CalculateOffset(glm::vec2(0.f));
        }
        SetContentPosition(pos);
    }
    if (dragging_ && inertia && dt > 0.f) {
        glm::vec2 v = (ContentPosition() - prevPosition_) / dt;
        // Blends towards the newest sample, about 16% at 16 ms, and the cap prevents overshoot on
        // long frames. Holding still before release lets the speed fade, so no fling follows.
        velocity_ += (v - velocity_) * std::min(1.f, dt * 10.f);
    }
    prevPosition_ = ContentPosition();
}

bool ScrollRect::ScrollView(glm::vec2 canvasDelta) {
    if (!content_) return false;
    const glm::vec2 before = ContentPosition();
    // The sign flips because moving the view down means moving the content up: a delta of (0, 50)
    // raises unscaled content by 50.
    glm::vec2 pos = before + CanvasDeltaToView(-canvasDelta);
    pos += CalculateOffset(pos - before);
    StopMovement();
    SetContentPosition(pos);
    const glm::vec2 moved = ContentPosition() - before;
    return std::abs(moved.x) > 0.5f || std::abs(moved.y) > 0.5f;
}

void ScrollRect::Reveal(const CanvasRect& r) {
    RectTransform* v = viewport();
    if (!v) return;
    const CanvasRect view = v->rect();
    glm::vec2 d{0.f};
    if (horizontal) {
        if (r.x < view.x) d.x = r.x - view.x;
        else if (r.x + r.w > view.x + view.w) d.x = std::min(r.x - view.x, r.x + r.w - view.x - view.w);
    }
    if (vertical) {
        if (r.y < view.y) d.y = r.y - view.y;
        else if (r.y + r.h > view.y + view.h) d.y = std::min(r.y - view.y, r.y + r.h - view.y - view.h);
    }
    if (d != glm::vec2(0.f)) ScrollView(d);
}

glm::vec2 ScrollRect::normalizedPosition() const {
    Bounds view = ViewBounds();
    Bounds content = ContentBounds();
    glm::vec2 out{0.f};
    for (int i = 0; i < 2; ++i) {
        float hidden = content.size()[i] - view.size()[i];
        if (hidden <= 0.f)
            out[i] = content.min[i] > view.min[i] + 0.001f ? 1.f : 0.f;
        else
            out[i] = (view.min[i] - content.min[i]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 v) {
    RectTransform* c = content_.get();
    if (!c) return;
    Bounds view = ViewBounds();
    Bounds content = ContentBounds();
    glm::vec2 pos = c->anchoredPosition();
    for (int i = 0; i < 2; ++i) {
        if (!(i == 0 ? horizontal : vertical)) continue;
        float hidden = content.size()[i] - view.size()[i];
        // Inverts normalizedPosition: finds where the content's lower edge belongs and shifts by
        // the difference. v is not clamped, so values outside 0 to 1 go past the ends.
        float targetMin = view.min[i] - v[i] * hidden;
        pos[i] += targetMin - content.min[i];
    }
    c->SetAnchoredPosition(pos);
    velocity_ = glm::vec2(0.f);
    // Keeps LateUpdate from reading this jump as drag speed.
    prevPosition_ = pos;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    glm::vec2 n = normalizedPosition();
    SetNormalizedPosition({n.x, v});
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    glm::vec2 n = normalizedPosition();
    SetNormalizedPosition({v, n.y});
}

}  // namespace engine
