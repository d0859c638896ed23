#pragma once
#include <memory>
#include <string>

namespace engine {

// Liveness token shared by an object and every Ref to it; cleared when the object is destroyed.
struct ObjectHandle {
    class Object* ptr = nullptr;
};

// Base of everything that lives in a scene and can be destroyed (game objects and components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    int GetInstanceID() const { return id_; }
    // True from construction until Destroy takes effect.
    bool alive() const { return handle_->ptr != nullptr; }
    const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }

protected:
    void MarkDestroyed() { handle_->ptr = nullptr; }
    std::string name_;

private:
    std::shared_ptr<ObjectHandle> handle_;
    int id_;
    friend class Scene;
};

}  // namespace engine
