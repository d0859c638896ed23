/*
 * Defines the object that owns a list of components and holds its Transform by value, which links
 * it to parent and children. AddComponent creates a component and hands it to Attach; the lookup
 * templates then search the list by dynamic_cast, passing over components that are no longer
 * alive. Searches through children or parents follow the Transform links and repeat the same
 * lookup on each object. The pointers they return do not own anything.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Message.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

using ComponentList = PoolVector<std::unique_ptr<Component>>;

class GameObject final : public Object {
public:
    // A new object is not active in the hierarchy yet, so until that changes the searches through
    // children find nothing unless includeInactive is set.
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Adds a default-constructed component; if the object is active in a running scene, its
    // Awake and OnEnable run before this returns.
    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>();
        // Taken before the move, which leaves c empty.
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // T may also be a base class or an interface; the first match in list order is returned.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
        return nullptr;
    }
    // Appends to out without clearing it, so one vector can gather results from several objects.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
    }
    // Depth first, starting with this object. Without includeInactive an inactive object ends the
    // search of its whole branch.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (auto* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (Transform* ch : transform_.children())
            ch->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    // Starts with this object itself and takes no account of whether the objects are active.
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const ComponentList& components() const { return components_; }

    // Calls OnMessage on every enabled behaviour; nothing happens on an inactive object.
    void SendMessage(Msg name, const MsgArg& arg = {});

    // "root/child/grandchild"
    std::string path() const;

private:
    friend class Scene;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);

    Scene* scene_;
    Transform transform_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when attached to the scene
    int slot_ = -1;
    ComponentList components_;
};

}  // namespace engine
