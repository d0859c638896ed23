/*
 * Works out world poses from local ones in a tree of transforms, and moves transforms about in
 * that tree. Setters store local values and stamp them from one program-wide change counter; world
 * getters compare the latest stamp up the parent chain with the count kept beside a cached value,
 * and recompute when that value is stale. World setters convert through the parent's inverse and
 * store a local value. Code that writes a local field or parent_ directly has to stamp the change
 * itself, or the getters go on returning the old world pose.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

namespace {
glm::vec3 Wrap360(glm::vec3 e) {
    for (int i = 0; i < 3; ++i) {
        e[i] = std::fmod(e[i], 360.f);
        if (e[i] < 0.f) e[i] += 360.f;
        // A tiny negative angle such as -0.00001 plus 360 rounds to exactly 360 in a float, which
        // lies outside [0, 360), so values this close to a full turn become 0.
        if (e[i] >= 359.9995f) e[i] = 0.f;
    }
    return e;
}
// Z-X-Y order (roll, then pitch, then yaw), as a y-up engine composes Euler angles.
glm::quat FromEuler(const glm::vec3& deg) {
    glm::vec3 r = glm::radians(deg);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}
glm::vec3 ToEuler(const glm::quat& q) {
    // Inverse of FromEuler (Y * X * Z).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    // Rounding can push the value slightly past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about 0.8 degrees of straight up or down, yaw and roll turn about nearly the same
        // axis and cannot be told apart, so the whole turn goes to yaw and roll reads 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return Wrap360(glm::degrees(glm::vec3(x, y, z)));
}
}  // namespace

glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
// The angles themselves are not stored, so reading them back may give other numbers for the same
// rotation: (100, 0, 0) comes back as about (80, 180, 180).
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    localRotation_ = FromEuler(d);
    TouchTurn();
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * m : m;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

namespace {
bool NegativeZero(float f) { return f == 0.f && std::signbit(f); }
bool AnyNegativeZero(const glm::vec3& v) { return NegativeZero(v.x) || NegativeZero(v.y) || NegativeZero(v.z); }
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// A world value kept with the poseChanges() + 1 it was worked out at: worked out again when
// something it depends on changed at that count or later.
template <class T, class F>
const T& Transform::Kept(T& value, unsigned long long& at, unsigned long long changedAt, F&& workOut) {
    // A value worked out at count 7 is kept with 8. The next change stamps its transform with 8,
    // and 8 <= 8 makes a reader below it work again; a change elsewhere leaves the older stamp and
    // the value holds. The initial 0 is stale even before the first change.
    if (at <= changedAt) {
        value = workOut();
        at = poseChanges_ + 1;
    }
    return value;
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    // The parents' changes are looked up once, for both what is kept here and in them.
    const unsigned long long parentAt = parent_->worldChangedAt();
    return Kept(worldPosition_, positionAt_, std::max(changedAt_, parentAt), [&] {
        return Finite(localPosition_) && parent_->ChainNeutralAt(parentAt) ? localPosition_ + glm::vec3(0.f)
                                                                            : parent_->TransformPoint(localPosition_);
    });
}
void Transform::SetPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}
// Compared with turn stamps alone, so moving or scaling something above does not cost a recompute.
// The recursion reuses the rotation kept in each parent.
glm::quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return Kept(worldRotation_, rotationAt_, worldTurnedAt(), [this] { return parent_->rotation() * localRotation_; });
}
void Transform::SetRotation(const glm::quat& q) {
    // Solves parent rotation * local = q for the local part; quaternion products do not commute,
    // so the inverse has to stand on the left.
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * q : q;
    TouchTurn();
}
glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(FromEuler(d)); }
// Multiplies axis by axis and ignores rotation, so it is an approximation where a turned child
// sits under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return Kept(worldScale_, scaleAt_, worldScaledAt(), [this] { return parent_->lossyScale() * localScale_; });
}

// Most parents (containers) neither turn nor scale. Rotating by an exact identity adds only zeros,
// so leaving it out gives the same bits, save for the sign of a zero and for infinities: those take
// the whole product.
bool Transform::ChainNeutral() const { return ChainNeutralAt(worldChangedAt()); }

bool Transform::ChainNeutralAt(unsigned long long changedAt) const {
    if (neutralAt_ > changedAt) return chainNeutral_;
    bool neutral = true;
    for (const Transform* t = this; t && neutral; t = t->parent_)
        neutral = t->Unturned() && t->localPosition_ == glm::vec3(0.f) && !AnyNegativeZero(t->localPosition_);
    chainNeutral_ = neutral;
    neutralAt_ = poseChanges_ + 1;
    return neutral;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    // Through a neutral chain every step adds +0: once is the same.
    if (Finite(p) && ChainNeutral()) return p + glm::vec3(0.f);
    // This transform first, then each parent in turn (a loop, not a call per ancestor).
    glm::vec3 v = p;
    // With scale 2 and offset (3, 0, 0), the point (1, 0, 0) becomes (5, 0, 0) in the parent's
    // space; the next round carries that one level further up.
    for (const Transform* t = this; t; t = t->parent_)
        v = t->Unturned() && Finite(v) && !AnyNegativeZero(t->localPosition_)
                ? v + t->localPosition_
                : t->localRotation_ * (t->localScale_ * v) + t->localPosition_;
    return v;
}
// Undoes one level in reverse order, offset, rotation, then scale: (5, 0, 0) goes back to (1, 0,
// 0) for scale 2 and offset (3, 0, 0). A scale of zero is replaced by 1e-12 to avoid dividing by
// zero.
glm::vec3 Transform::InverseFromParent(const glm::vec3& v) const {
    if (Unturned() && Finite(v)) {
        const glm::vec3 d = v - localPosition_;
        if (!AnyNegativeZero(d)) return d;
    }
    const glm::vec3 u = glm::inverse(localRotation_) * (v - localPosition_);
    auto safe = [](float s) { return std::abs(s) > 1e-12f ? s : 1e-12f; };
    return {u.x / safe(localScale_.x), u.y / safe(localScale_.y), u.z / safe(localScale_.z)};
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    // Through a neutral chain every step takes +0 away, which changes nothing but a -0.
    if (Finite(p) && !AnyNegativeZero(p) && ChainNeutral()) return p;
    // The root's undoing first, down to this transform's.
    constexpr int kKept = 16;
    // The chain is walked from the bottom up but has to be undone from the top down, hence the
    // array. With 20 levels this call holds 16 and the recursive one undoes the 4 above them
    // first.
    const Transform* chain[kKept];
    int n = 0;
    const Transform* t = this;
    for (; t && n < kKept; t = t->parent_) chain[n++] = t;
    glm::vec3 v = t ? t->InverseTransformPoint(p) : p;  // deeper than kKept: the rest above first
    while (n > 0) v = chain[--n]->InverseFromParent(v);
    return v;
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

// Delta is in world units in both modes: without worldSpace it is turned to this transform's axes
// but not scaled.
void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    if (worldSpace)
        SetPosition(position() + delta);
    else
        SetPosition(position() + TransformDirection(delta));
}
// The new turn goes on the left to act about the world's axes and on the right to act about the
// transform's own.
void Transform::Rotate(const glm::vec3& euler, bool worldSpace) {
    glm::quat q = FromEuler(euler);
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

// Leaves the transform in neither a child list nor the scene's roots, so the caller has to give it
// a new place, as SetParent does. It must be in its parent's list, since erase needs an iterator
// to a real element.
void Transform::DetachFromParent() {
    TouchParent();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::find(c.begin(), c.end(), this));
        parent_ = nullptr;
    } else {
        gameObject().scene().UnregisterRoot(this);
    }
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    if (p && (p == this || p->IsChildOf(this))) return;  // would make a cycle
    // The world pose is read while the old parent is still linked; after detaching it could no
    // longer be worked out.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    DetachFromParent();
    parent_ = p;
    TouchParent();
    if (p)
        p->children_.push_back(this);
    else
        gameObject().scene().RegisterRoot(this);
    // Without worldPositionStays the local pose is left as it is, so the world pose jumps to
    // wherever the new parent puts it.
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        glm::vec3 ps = p ? p->lossyScale() : glm::vec3(1.f);
        auto safe = [](float s) { return std::abs(s) > 1e-12f ? s : 1e-12f; };
        // World scale 2 under a parent of world scale 4 gives a local scale of 0.5.
        localScale_ = {ws.x / safe(ps.x), ws.y / safe(ps.y), ws.z / safe(ps.z)};
        TouchScale();
    }
    gameObject().scene().OnHierarchyChanged(&gameObject());
}

int Transform::GetSiblingIndex() const {
    const auto index = [this](const auto& list) {
        auto it = std::find(list.begin(), list.end(), this);
        return it == list.end() ? 0 : static_cast<int>(it - list.begin());
    };
    return parent_ ? index(parent_->children_) : index(gameObject().scene().roots());
}

// Roots are left alone, and an index out of range is clamped to the nearest end. Moving A to 2 in
// A, B, C, D gives B, C, A, D.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    auto it = std::find(c.begin(), c.end(), this);
    int from = static_cast<int>(it - c.begin());
    int to = std::clamp(index, 0, static_cast<int>(c.size()) - 1);
    if (from == to) return;
    // Rotate in place: no allocation, other children keep their relative order.
    if (from < to)
        std::rotate(c.begin() + from, c.begin() + from + 1, c.begin() + to + 1);
    else
        std::rotate(c.begin() + to, c.begin() + from, c.begin() + from + 1);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

// Follows the first child with a matching name at each level and does not go back to try a later
// one of the same name. An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* ch : cur->children_)
            if (ch->gameObject().name() == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// Counts a transform as its own child, which SetIndex-like callers can ignore but cycle checks
// rely on, and answers false for a null ancestor.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace engine
