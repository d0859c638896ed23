/*
 * Builds game objects, takes ownership of their components and delivers messages to them. Changes
 * to the active flag or the component list are made first and then reported to the scene.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string n) : scene_(scene) {
    name_ = std::move(n);
    // The transform is a direct member and does not pass through Attach, so its owner is set here.
    transform_.owner_ = this;
    transform_.SetName(name_);
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->OnHierarchyChanged(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    scene_->OnComponentAttached(this, raw);
}

void GameObject::SendMessage(Msg name, const MsgArg& arg) {
    if (!activeInHierarchy_) return;
    // Walks by index and rereads the size, because a handler may add components and so reallocate
    // the vector.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        if (b && b->alive() && b->enabled()) b->OnMessage(name, arg);
        // A handler may have deactivated the object; the remaining behaviours then get nothing.
        if (!activeInHierarchy_) break;
    }
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

}  // namespace engine
