#pragma once

#include "shell/EventDispatcher.h"

namespace engine {
class Component;
}

namespace game {

// Call-site helpers: `EventDispatcherExtension::PostEvent(this, EventID::Coin)`. The component is
// only there to read naturally; everything goes to EventDispatcher::Instance().
struct EventDispatcherExtension {
    static EventCallback RegisterListener(const engine::Component* listener, EventID eventID, EventCallback callback);
    static void PostEvent(const engine::Component* sender, EventID eventID, const EventParam& param);
    static void PostEvent(const engine::Component* sender, EventID eventID);
};

}  // namespace game
