/*
 * Implements the game's event bus and the subscriptions that tie a listener's registration to an
 * object's lifetime. One dispatcher is registered at a time, created in the current scene on first
 * use. A Subscription registers its callback when constructed and withdraws it on Reset, finding
 * it by the identity that copies of a callback share. Posting calls the listeners directly, before
 * the post returns. Gameplay-exit callbacks sit in a separate, stricter list that must not change
 * while it is walked.
 */
#include "shell/EventDispatcher.h"

#include <spdlog/spdlog.h>

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

EventDispatcher* EventDispatcher::Instance() {
    if (auto* d = s_instance.get()) return d;
    engine::Scene* scene = engine::Scene::current();
    if (!scene) {
        spdlog::error("EventDispatcher: no scene to create the dispatcher in");
        return nullptr;
    }
    engine::GameObject* go = scene->CreateObject("Singleton - EventDispatcher");
    // Registered before AddComponent returns, so its own Awake sees itself as the instance.
    auto* d = go->AddComponent<EventDispatcher>();
    s_instance = d;
    return d;
}

bool EventDispatcher::HasInstance() { return static_cast<bool>(s_instance); }

void EventDispatcher::Awake() {
    // A second dispatcher removes its own object and leaves the registered one in place.
    if (auto* other = s_instance.get(); other && other != this) {
        engine::Destroy(&gameObject());
        return;
    }
    s_instance = this;
}

void EventDispatcher::OnDestroy() {
    // A duplicate being destroyed fails this test, so it cannot unregister the real dispatcher.
    if (s_instance.raw() == this) {
        ClearAllListener();
        s_instance.reset();
    }
}

void EventDispatcher::RegisterListener(EventID eventID, EventCallback callback) {
    _listeners[eventID].push_back(std::move(callback));
}

Subscription::Subscription(EventDispatcher* bus, EventID id, EventCallback callback)
    : bus_(bus), id_(id), callback_(std::move(callback)) {
    bus->RegisterListener(id_, callback_);
}

Subscription::Subscription(Subscription&& other) noexcept
    : bus_(std::move(other.bus_)), id_(other.id_), callback_(std::move(other.callback_)) {
    // The source is emptied so that a later Reset on it cannot remove the registration that has
    // moved here.
    other.bus_.reset();
    other.callback_ = {};
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The registration held until now is withdrawn first; overwriting the members would leave
        // it on the bus with no owner.
        Reset();
        bus_ = std::move(other.bus_);
        id_ = other.id_;
        callback_ = std::move(other.callback_);
        other.bus_.reset();
        other.callback_ = {};
    }
    return *this;
}

void Subscription::Reset() {
    if (EventDispatcher* bus = bus_.get(); bus && callback_) bus->RemoveListener(id_, callback_);
    bus_.reset();
    callback_ = {};
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
    auto it = _listeners.find(eventID);
    if (it == _listeners.end()) return;
    auto& list = it->second;
    for (auto i = list.size(); i-- > 0;) {
        if (list[i] == callback) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void EventDispatcher::PostEvent(EventID eventID, const EventParam& param) {
    auto it = _listeners.find(eventID);
    if (it == _listeners.end()) return;
    // RemoveListener leaves empty lists behind; the next post of that event drops the entry.
    if (it->second.empty()) {
        _listeners.erase(it);
        return;
    }
    // Walk the list as it was when the post began: registrations made by a listener count from
    // the next post.
    const std::vector<EventCallback> snapshot = it->second;
    // A listener removed by an earlier one during this post is still called, since the snapshot
    // holds it.
    for (const auto& cb : snapshot) cb(param);
}

void EventDispatcher::ClearAllListener() { _listeners.clear(); }

int EventDispatcher::ListenerCount(EventID eventID) const {
    auto it = _listeners.find(eventID);
    return it == _listeners.end() ? 0 : static_cast<int>(it->second.size());
}

void EventDispatcher::RegisterGamePlay(std::function<void()> callback) {
    _listenerGamePlay.push_back(std::move(callback));
    ++gamePlayVersion_;
}

void EventDispatcher::PostEventGamePlay() {
    // RegisterGamePlay raises the version. If the second of three callbacks registers another, the
    // check at the third step throws, so the third never runs.
    const unsigned version = gamePlayVersion_;
    for (std::size_t i = 0; i < _listenerGamePlay.size(); ++i) {
        if (gamePlayVersion_ != version)
            throw std::logic_error("EventDispatcher: the gameplay-exit list changed while it was being posted");
        auto& cb = _listenerGamePlay[i];
        if (!cb) throw std::logic_error("EventDispatcher: empty gameplay-exit callback");
        cb();
    }
    if (gamePlayVersion_ != version)
        throw std::logic_error("EventDispatcher: the gameplay-exit list changed while it was being posted");
}

}  // namespace game
