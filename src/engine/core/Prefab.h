#pragma once
#include <functional>
#include <string>

namespace engine {

class GameObject;
class Scene;
class Transform;

// A named factory that builds an object tree under `parent` (which may be null).
// Instantiate runs it with the lifecycle held back, then wakes the whole new tree at once.
struct Prefab {
    std::string name;
    std::function<GameObject*(Scene& scene, Transform* parent)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine
