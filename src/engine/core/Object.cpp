/*
 * Gives each object a fresh id and a shared handle, whose pointer is nulled on destruction so that
 * remaining holders can tell.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
int g_nextId = 1;
}

Object::Object() : handle_(std::make_shared<ObjectHandle>()), id_(g_nextId++) { handle_->ptr = this; }

Object::~Object() { handle_->ptr = nullptr; }

}  // namespace engine
