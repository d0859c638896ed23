#pragma once

#include <functional>
#include <map>
#include <type_traits>
#include <vector>

#include "common/GameTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "shell/EventCallback.h"
#include "shell/Subscription.h"

namespace game {

// What an event carries; nothing unless given here.
template <EventID E>
struct EventPayload {
    using type = void;
};
// The weapon the ship picked up.
template <>
struct EventPayload<EventID::Bullet> {
    using type = TypeBullet;
};
template <EventID E>
using PayloadOf = typename EventPayload<E>::type;

// The global publish/subscribe bus. Delivery is synchronous and in registration order; a listener
// that throws aborts the rest of that post and the error reaches the poster.
class EventDispatcher : public engine::Behaviour {
public:
    // The registered dispatcher; made on demand as "Singleton - EventDispatcher" in the current scene.
    static EventDispatcher* Instance();
    static bool HasInstance();

    // Listens to event E on the bus (made on demand) for as long as the returned subscription
    // lives; keep it in the listener. fn takes the event's payload, or nothing when it has none.
    // Listeners are called in subscription order.
    template <EventID E, class F>
    [[nodiscard]] static Subscription Subscribe(F fn);
    // Posts event E with its payload to every listener on the bus (made on demand).
    template <EventID E>
    requires std::is_void_v<PayloadOf<E>>
    static void Post();
    template <EventID E>
    requires(!std::is_void_v<PayloadOf<E>>) static void Post(const PayloadOf<E>& payload);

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
    friend class Subscription;
    // Appends (duplicates allowed).
    void RegisterListener(EventID eventID, EventCallback callback);
    // Removes the last occurrence of the callback; the entry stays, possibly empty.
    void RemoveListener(EventID eventID, const EventCallback& callback);
    void PostEvent(EventID eventID, const EventParam& param);

    std::map<EventID, std::vector<EventCallback>> _listeners;
    std::vector<std::function<void()>> _listenerGamePlay;
    unsigned gamePlayVersion_ = 0;

    static inline engine::Ref<EventDispatcher> s_instance;
};

template <EventID E, class F>
Subscription EventDispatcher::Subscribe(F fn) {
    EventDispatcher* bus = Instance();
    if (!bus) return {};
    using T = PayloadOf<E>;
    EventCallback callback;
    if constexpr (std::is_void_v<T>) {
        static_assert(std::is_invocable_v<F&>, "the event carries nothing: the listener takes no argument");
        callback = EventCallback([fn = std::move(fn)](const EventParam&) mutable { fn(); });
    } else {
        static_assert(std::is_invocable_v<F&, const T&>, "the listener takes the event's payload");
        // Post<E> is the only way in, so the payload is always a T.
        callback = EventCallback([fn = std::move(fn)](const EventParam& p) mutable { fn(*std::any_cast<T>(&p)); });
    }
    return Subscription(bus, E, std::move(callback));
}

template <EventID E>
requires std::is_void_v<PayloadOf<E>>
void EventDispatcher::Post() {
    if (EventDispatcher* bus = Instance()) bus->PostEvent(E, {});
}

template <EventID E>
requires(!std::is_void_v<PayloadOf<E>>) void EventDispatcher::Post(const PayloadOf<E>& payload) {
    if (EventDispatcher* bus = Instance()) bus->PostEvent(E, payload);
}

}  // namespace game
