/*
 * Pairs a raw pointer with a shared handle that outlives the target, so each access can check the
 * handle first and give null after destruction instead of a dangling address.
 */
#pragma once
#include <memory>

#include "engine/core/Object.h"

namespace engine {

// Non-owning reference that reads as null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), handle_(p ? static_cast<const Object*>(p)->handle() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& o) : ptr_(o.raw()), handle_(o.token()) {}

    T* get() const { return (handle_ && handle_->ptr) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_ = nullptr; handle_.reset(); }

    // Unchecked, so it may dangle; the converting constructor copies it along with the token.
    T* raw() const { return ptr_; }
    const std::shared_ptr<ObjectHandle>& token() const { return handle_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace engine
