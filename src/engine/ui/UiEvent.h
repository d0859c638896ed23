#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of callbacks (a button's onClick). Listeners may add or remove listeners while it
// is being invoked; the change applies from the next Invoke.
class UiEvent {
public:
    using Listener = std::function<void()>;

    int AddListener(Listener fn) {
        listeners_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke() {
        std::vector<Entry> snapshot = listeners_;
        for (auto& e : snapshot)
            if (e.fn) e.fn();
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};

}  // namespace engine
