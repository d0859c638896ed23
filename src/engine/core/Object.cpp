#include "engine/core/Object.h"

#include "engine/core/BlockPool.h"

namespace engine {

namespace {
int g_nextId = 1;
}

// The token and its shared count sit in one pooled block: objects come and go by the hundred.
Object::Object() : handle_(std::allocate_shared<ObjectHandle>(PoolAllocator<ObjectHandle>())), id_(g_nextId++) {
    handle_->ptr = this;
}

Object::~Object() { handle_->ptr = nullptr; }

}  // namespace engine
