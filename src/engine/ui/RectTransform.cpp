/*
 * Computes UI layout on demand and keeps it in step with the object's Transform. Nothing is
 * notified of changes: queries and setters call Refresh, which asks the parent rect for its size,
 * and that refreshes the parent in turn, up the hierarchy. The mutable fields remember what was
 * last written, so that a later Refresh can tell a move made from outside. Points reach the canvas
 * through the world matrix, with y flipped on the way.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

glm::vec2 RectTransform::CanvasToWorld(glm::vec2 c) {
    return {(c.x - Camera::kCanvasWidth * 0.5f) / kPixelsPerUnit, (Camera::kCanvasHeight * 0.5f - c.y) / kPixelsPerUnit};
}

// On the 720x1280 canvas, world (1, 1) lands on (460, 540).
glm::vec2 RectTransform::WorldToCanvas(glm::vec2 w) {
    return {Camera::kCanvasWidth * 0.5f + w.x * kPixelsPerUnit, Camera::kCanvasHeight * 0.5f - w.y * kPixelsPerUnit};
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// Anchors 0 to 1 across a 720 px parent with sizeDelta -40 give width 680. Under a parent without
// a RectTransform pr stays zero, so the size is just sizeDelta.
RectTransform::Frame RectTransform::ComputeFrame() const {
    LocalRect pr;
    if (RectTransform* p = parentRect()) {
        pr = p->localRect();
    } else if (!transform().parent()) {
        pr = {-Camera::kCanvasWidth * 0.5f, -Camera::kCanvasHeight * 0.5f, Camera::kCanvasWidth, Camera::kCanvasHeight};
    }
    glm::vec2 amin = pr.min() + anchorMin_ * pr.size();
    glm::vec2 amax = pr.min() + anchorMax_ * pr.size();
    Frame f;
    f.size = amax - amin + sizeDelta_;
    f.anchorRef = amin + (amax - amin) * pivot_;
    return f;
}

void RectTransform::Refresh() const {
    Frame f = ComputeFrame();
    Transform& t = transform();
    glm::vec3 lp = t.localPosition();
    const void* parent = t.parent();
    // A new parent calls for the new anchor reference, while a plain move is measured against
    // lastRef_, the reference in force when the position was written. That way a parent resize
    // since then still shifts the element.
    if (synced_ && parent != lastParent_) {
        // Re-parented: the Transform holds the position the move left it at.
        anchoredPosition_ = glm::vec2(lp) * kPixelsPerUnit - f.anchorRef;
    } else if (synced_ && (lp.x != written_.x || lp.y != written_.y)) {
        // Moved through the Transform (a tween, a world position): keep that spot.
        anchoredPosition_ = glm::vec2(lp) * kPixelsPerUnit - lastRef_;
    }
    glm::vec2 want = (f.anchorRef + anchoredPosition_) / kPixelsPerUnit;
    if (want.x != lp.x || want.y != lp.y) t.SetLocalPosition({want.x, want.y, lp.z});
    // Read back from the Transform because the next call compares exactly against this value.
    written_ = glm::vec2(t.localPosition());
    lastRef_ = f.anchorRef;
    lastParent_ = parent;
    size_ = f.size;
    synced_ = true;
}

glm::vec2 RectTransform::anchoredPosition() const {
    Refresh();
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    // The first Refresh absorbs a pending Transform move under the old anchors; the second applies
    // the new ones.
    Refresh();
    anchorMin_ = v;
    Refresh();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    Refresh();
    anchorMax_ = v;
    Refresh();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    Refresh();
    anchorMin_ = min;
    anchorMax_ = max;
    Refresh();
}
void RectTransform::SetPivot(glm::vec2 v) {
    Refresh();
    pivot_ = v;
    Refresh();
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    Refresh();
    sizeDelta_ = v;
    Refresh();
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    // Without this Refresh, a pending Transform move would be absorbed by the later one and
    // overwrite v.
    Refresh();
    anchoredPosition_ = v;
    Refresh();
}
void RectTransform::SetSize(glm::vec2 sizePx) {
    Refresh();
    // The anchor span is left alone and the difference goes into sizeDelta: width 680 from delta
    // -40, asked for 700, gives delta -20.
    sizeDelta_ += sizePx - size_;
    Refresh();
}
void RectTransform::Set(glm::vec2 amin, glm::vec2 amax, glm::vec2 pv, glm::vec2 ap, glm::vec2 sd) {
    Refresh();
    anchorMin_ = amin;
    anchorMax_ = amax;
    pivot_ = pv;
    sizeDelta_ = sd;
    anchoredPosition_ = ap;
    Refresh();
}

glm::vec2 RectTransform::size() const {
    Refresh();
    return size_;
}

LocalRect RectTransform::localRect() const {
    glm::vec2 s = size();
    // The pivot is the origin: 100x40 with pivot (0.5, 0) starts at (-50, 0).
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

glm::vec2 RectTransform::CanvasMap::operator()(glm::vec2 p) const {
    glm::vec4 w = m * glm::vec4(p.x / kPixelsPerUnit, p.y / kPixelsPerUnit, 0.f, 1.f);
    return WorldToCanvas({w.x, w.y});
}

RectTransform::CanvasMap RectTransform::canvasMap() const {
    Refresh();
    return {transform().localToWorldMatrix()};
}

std::array<glm::vec2, 4> RectTransform::CanvasCorners() const {
    LocalRect r = localRect();
    CanvasMap map = canvasMap();
    return {map({r.x, r.y + r.height}), map({r.x + r.width, r.y + r.height}), map({r.x + r.width, r.y}),
            map({r.x, r.y})};
}

CanvasRect RectTransform::rect() const {
    auto c = CanvasCorners();
    glm::vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 RectTransform::canvasCenter() const { return LocalToCanvas(localRect().center()); }

glm::vec2 RectTransform::LocalToCanvas(glm::vec2 localPx) const { return canvasMap()(localPx); }

glm::vec2 RectTransform::CanvasToLocal(glm::vec2 canvasPx) const {
    Refresh();
    glm::vec2 w = CanvasToWorld(canvasPx);
    // Canvas points have no depth, so the element's own world z is used.
    glm::vec3 l = transform().InverseTransformPoint({w.x, w.y, transform().position().z});
    return glm::vec2(l) * kPixelsPerUnit;
}

bool RectTransform::Contains(glm::vec2 canvasPoint) const {
    glm::vec3 s = transform().lossyScale();
    // Tested before CanvasToLocal, as a zero scale cannot be inverted.
    if (std::abs(s.x) < 1e-6f || std::abs(s.y) < 1e-6f) return false;  // collapsed (scaled to 0)
    return localRect().Contains(CanvasToLocal(canvasPoint));
}

}  // namespace engine
