#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {
class AudioSource;
class Component;
class Text;
class Transform;
struct Prefab;
}  // namespace engine

namespace game {

// Shared helpers: object reuse under a container, and the standard panel, label, sound and button
// behaviour of every screen.
class Extensions {
public:
    // Reuse: free objects sit inactive at the front of their container. Takes the first inactive
    // child named like the template (activated, local rotation reset, moved last), or creates a
    // new one under the container named exactly like the template.
    static engine::GameObject* InstanceObject(engine::Transform* trnParent, const engine::Prefab& templ);
    // The same, returning the object's component of type T (the pickups' Item).
    template <class T>
    static T* InstanceItem(engine::Transform* trnParent, const engine::Prefab& templ) {
        engine::GameObject* go = InstanceObject(trnParent, templ);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Returns an object to its pool: deactivated and first among its siblings.
    static void HideObject(engine::Transform* trn);

    // Press feedback: click sound, scale to 1.1 and back (0.1 s each way, real time), then
    // `callback` once the animation has finished, 0.2 s after the press.
    static void Click(engine::Component* target, std::function<void()> callback);
    // Time scale first, then (de)activation of the component's object.
    static void Show(engine::Component* script, float timeScale);
    static void Hide(engine::Component* script);
    // The data store's coin balance in decimal.
    static void ShowCoin(engine::Component* script, engine::Text* txt);
    // param += value; txt = text + param.
    static void ShowText(engine::Component* script, engine::Text* txt, int& param, int value, const std::string& text);
    // Sets the volume; plays only when the stored "sound" setting is not 1 (1 = sound off).
    static void PlayAudio(engine::AudioSource* target, float volume);

    static constexpr float kClickScale = 1.1f;
    static constexpr float kClickLeg = 0.1f;
};

}  // namespace game
