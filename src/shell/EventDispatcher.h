#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "shell/EventCallback.h"
#include "common/GameTypes.h"

namespace game {

// The global publish/subscribe bus. Delivery is synchronous and in registration order; a listener
// that throws aborts the rest of that post and the error reaches the poster.
class EventDispatcher : public engine::Behaviour {
public:
    // The registered dispatcher; made on demand as "Singleton - EventDispatcher" in the current scene.
    static EventDispatcher* Instance();
    static bool HasInstance();

    // Appends (duplicates allowed); returns the callback so the caller can remove it later.
    EventCallback RegisterListener(EventID eventID, EventCallback callback);
    // Removes the last occurrence of the callback; the entry stays, possibly empty.
    void RemoveListener(EventID eventID, const EventCallback& callback);
    void PostEvent(EventID eventID, const EventParam& param = {});
    void ClearAllListener();

    void RegisterGamePlay(std::function<void()> callback);
    // Throws when a callback changes the list during the walk, or when a callback is empty.
    void PostEventGamePlay();

    // Inspection (tests, diagnostics).
    bool HasEntry(EventID eventID) const { return _listeners.count(eventID) != 0; }
    int ListenerCount(EventID eventID) const;

    void Awake() override;
    void OnDestroy() override;

private:
    std::map<EventID, std::vector<EventCallback>> _listeners;
    std::vector<std::function<void()>> _listenerGamePlay;
    unsigned gamePlayVersion_ = 0;

    static inline engine::Ref<EventDispatcher> s_instance;
};

}  // namespace game
