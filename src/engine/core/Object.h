#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/BlockPool.h"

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
    // Game objects and components are made and destroyed by the hundred while playing; each
    // one's own size comes back on delete (the destructor is virtual).
    static void* operator new(std::size_t size) { return BlockPool::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Give(p, size); }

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
