#pragma once
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

// Something attached to a game object. Components are default-constructed and attached with
// GameObject::AddComponent, which sets the owner before any lifecycle call.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
};

}  // namespace engine
