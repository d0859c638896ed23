/*
 * Forwards to the bus and turns a missing one into a no-op, so callers need no null check of their
 * own. The component argument is ignored.
 */
#include "shell/EventDispatcherExtension.h"

namespace game {

EventCallback EventDispatcherExtension::RegisterListener(const engine::Component*, EventID eventID,
                                                         EventCallback callback) {
    if (auto* d = EventDispatcher::Instance()) return d->RegisterListener(eventID, std::move(callback));
    // Without a bus the callback comes back unregistered.
    return callback;
}

void EventDispatcherExtension::PostEvent(const engine::Component*, EventID eventID, const EventParam& param) {
    if (auto* d = EventDispatcher::Instance()) d->PostEvent(eventID, param);
}

void EventDispatcherExtension::PostEvent(const engine::Component* sender, EventID eventID) {
    PostEvent(sender, eventID, EventParam{});
}

}  // namespace game
