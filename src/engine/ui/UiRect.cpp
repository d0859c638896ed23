/*
 * Converts layout numbers with y down into anchor data with y up. The builders leave the pivot at
 * the centre, so positions refer to the element's centre. Where both anchors coincide, sizeDelta
 * is the size itself; on a stretched axis it is the difference from the parent's size.
 */
#include "engine/ui/UiRect.h"

#include "engine/ui/RectTransform.h"

namespace engine {

UiRect UiRect::At(float x, float y, float w, float h) {
    UiRect r;
    r.anchorMin = r.anchorMax = {0.f, 1.f};
    r.anchoredPosition = {x, -y};
    r.sizeDelta = {w, h};
    return r;
}

UiRect UiRect::Centered(float w, float h, float dx, float dy) {
    UiRect r;
    r.anchoredPosition = {dx, -dy};
    r.sizeDelta = {w, h};
    return r;
}

UiRect UiRect::Top(float y, float w, float h, float dx) {
    UiRect r;
    r.anchorMin = r.anchorMax = {0.5f, 1.f};
    r.anchoredPosition = {dx, -y};
    r.sizeDelta = {w, h};
    return r;
}

// y already counts upwards from the bottom edge, so its sign is kept.
UiRect UiRect::Bottom(float y, float w, float h, float dx) {
    UiRect r;
    r.anchorMin = r.anchorMax = {0.5f, 0.f};
    r.anchoredPosition = {dx, y};
    r.sizeDelta = {w, h};
    return r;
}

UiRect UiRect::TopLeft(float x, float y, float w, float h) { return At(x, y, w, h); }

UiRect UiRect::TopRight(float x, float y, float w, float h) {
    UiRect r;
    r.anchorMin = r.anchorMax = {1.f, 1.f};
    r.anchoredPosition = {-x, -y};
    r.sizeDelta = {w, h};
    return r;
}

// Uneven margins shift the centre by half their difference: left 20 and right 10 give x = 5 and a
// width delta of -30.
UiRect UiRect::Fill(float left, float top, float right, float bottom) {
    UiRect r;
    r.anchorMin = {0.f, 0.f};
    r.anchorMax = {1.f, 1.f};
    r.anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    r.sizeDelta = {-(left + right), -(top + bottom)};
    return r;
}

UiRect UiRect::TopStretch(float y, float h, float left, float right) {
    UiRect r;
    r.anchorMin = {0.f, 1.f};
    r.anchorMax = {1.f, 1.f};
    r.anchoredPosition = {(left - right) * 0.5f, -y};
    // Only x is stretched, so the width is relative and the height absolute.
    r.sizeDelta = {-(left + right), h};
    return r;
}

void UiRect::Apply(RectTransform& rt) const { rt.Set(anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta); }

}  // namespace engine
