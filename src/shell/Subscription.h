#pragma once

#include "common/GameTypes.h"
#include "engine/core/Ref.h"
#include "shell/EventCallback.h"

namespace game {

class EventDispatcher;

// A listener's hold on the event bus: the listener stays registered while this lives and is
// removed when it ends (its owner destroyed, Reset, or another subscription moved in). A
// bus that is already gone is left alone.
class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset();
    explicit operator bool() const { return static_cast<bool>(callback_); }

private:
    friend class EventDispatcher;
    Subscription(EventDispatcher* bus, EventID id, EventCallback callback);

    engine::Ref<EventDispatcher> bus_;
    EventID id_ = EventID::None;
    EventCallback callback_;
};

}  // namespace game
