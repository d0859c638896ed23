#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Position, rotation and scale relative to a parent, with an ordered child list.
class Transform final : public Component {
public:
    Transform() = default;

    // Local pose
    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Touch();
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = q;
        TouchTurn();
    }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        TouchScale();
    }
    glm::vec3 localEulerAngles() const;           // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World pose
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;                // degrees, each in [0, 360)
    void SetEulerAngles(const glm::vec3& degrees);
    // Multiplies the scales up the chain axis by axis, leaving rotations between the levels out of
    // account.
    glm::vec3 lossyScale() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 up() const;      // world +y of this transform
    glm::vec3 right() const;   // world +x
    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);

    // Hierarchy
    Transform* parent() const { return parent_; }
    void SetParent(Transform* p, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    const PoolVector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Child by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    Transform* root();

    // Counts every change of any transform's local pose or parent in the program: unchanged, no
    // world pose has moved (physics skips pushing poses to its bodies then).
    static unsigned long long poseChanges() { return poseChanges_; }
    // The poseChanges() count at the last change of this transform's or an ancestor's local pose
    // or parent: a world pose worked out at a later count still holds.
    unsigned long long worldChangedAt() const { return LatestUp<&Transform::changedAt_>(); }

private:
    friend class Scene;
    friend class GameObject;
    void DetachFromParent();
    void Touch() { changedAt_ = ++poseChanges_; }
    // A change of the local rotation: world rotations below change too.
    void TouchTurn() { turnedAt_ = changedAt_ = ++poseChanges_; }
    // A change of the local scale: world scales below change too.
    void TouchScale() { scaledAt_ = changedAt_ = ++poseChanges_; }
    // A change of the parent: every world value below may change.
    void TouchParent() { scaledAt_ = turnedAt_ = changedAt_ = ++poseChanges_; }
    // The latest scaledAt_ of this transform and its ancestors.
    unsigned long long worldScaledAt() const { return LatestUp<&Transform::scaledAt_>(); }
    // The latest turnedAt_ of this transform and its ancestors (moves and scaling leave a world
    // rotation as it was).
    unsigned long long worldTurnedAt() const { return LatestUp<&Transform::turnedAt_>(); }
    // The latest of one change stamp over this transform and its ancestors.
    template <unsigned long long Transform::*Stamp>
    unsigned long long LatestUp() const {
        unsigned long long at = this->*Stamp;
        for (const Transform* t = parent_; t; t = t->parent_) at = t->*Stamp > at ? t->*Stamp : at;
        return at;
    }
    // A point in the parent's space in this transform's own.
    glm::vec3 InverseFromParent(const glm::vec3& v) const;
    // Whether this transform and every ancestor neither turn, scale nor move, exactly (the world's
    // containers): points pass through the chain as they are, but for the sign of a zero.
    bool ChainNeutral() const;
    bool ChainNeutralAt(unsigned long long changedAt) const;  // given worldChangedAt()
    template <class T, class F>
    static const T& Kept(T& value, unsigned long long& at, unsigned long long changedAt, F&& workOut);
    // No rotation and unit scale, exactly.
    bool Unturned() const {
        return localRotation_.w == 1.f && localRotation_.x == 0.f && localRotation_.y == 0.f && localRotation_.z == 0.f &&
               localScale_.x == 1.f && localScale_.y == 1.f && localScale_.z == 1.f;
    }

    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    Transform* parent_ = nullptr;
    PoolVector<Transform*> children_;
    unsigned long long changedAt_ = 0;
    unsigned long long turnedAt_ = 0;
    unsigned long long scaledAt_ = 0;
    // The world position and rotation as last worked out, and poseChanges() + 1 then (0: never):
    // read again and again while nothing above moves, each is worked out once.
    mutable glm::vec3 worldPosition_{0.f};
    mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable unsigned long long positionAt_ = 0, rotationAt_ = 0;
    mutable glm::vec3 worldScale_{1.f};
    mutable unsigned long long scaleAt_ = 0;
    mutable unsigned long long neutralAt_ = 0;  // like positionAt_, for chainNeutral_
    mutable bool chainNeutral_ = false;
    static inline unsigned long long poseChanges_ = 0;
};

}  // namespace engine
