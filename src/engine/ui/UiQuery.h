#pragma once
#include "engine/render/RenderTypes.h"
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>


namespace engine {

class GameObject;
class Scene;

// One visible UI element as the automation driver reports it.
struct UiElementInfo {
    std::string path;
    std::string name;
    std::string text;           // its Text, or the first Text below it; empty if none
    CanvasRect rect;            // canvas px (x, y top-left, y down), as drawn
    bool interactable = false;  // a control that would act on a press
    bool reachable = false;     // a press at its centre would reach it (nothing in front)
    GameObject* object = nullptr;
};

// Read-only views of the UI for the automation driver and tests, plus a click that goes
// through the real input and event system.
class UiQuery {
public:
    // Every object with a visible graphic (active, enabled, not fully transparent, on the
    // canvas), bottom to top in drawing order, one entry per object.
    static std::vector<UiElementInfo> VisibleElements(Scene& scene);
    // Any object by its full path ("Canvas/Home/btnPlay"), active or not.
    static GameObject* FindByPath(Scene& scene, std::string_view path);
    // The visible element with that name that a press would reach, topmost first; else the
    // topmost visible one of that name.
    static std::optional<UiElementInfo> FindByName(Scene& scene, std::string_view name);
    // The visible element at that path.
    static std::optional<UiElementInfo> FindVisibleByPath(Scene& scene, std::string_view path);
    static std::optional<UiElementInfo> Describe(Scene& scene, GameObject& element);

    // Queues a press and a release at the element's centre (Input::InjectPointer): the next
    // frame sees the press and the one after it the release, and whatever is in front at that
    // point takes them. False (with the reason in *error) if the element is not visible.
    static bool Click(Scene& scene, GameObject& element, std::string* error = nullptr);
    static void Click(const UiElementInfo& element);

    static nlohmann::json ToJson(const UiElementInfo& e);
    static nlohmann::json ToJson(const std::vector<UiElementInfo>& list);
};

}  // namespace engine
