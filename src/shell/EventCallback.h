#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace game {

// The untyped event parameter: empty for "no parameter", or a boxed value (an int, a TypeBullet...).
using EventParam = std::any;

// A bus callback with an identity: copies of one EventCallback are the same callback, so it can be
// registered several times and removed again. Two callbacks made separately are never equal.
class EventCallback {
public:
    using Fn = std::function<void(const EventParam&)>;

    EventCallback() = default;
    // Implicit, so a lambda can be handed straight over.
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, EventCallback> && std::is_invocable_v<F&, const EventParam&>)
    EventCallback(F&& fn) : fn_(std::forward<F>(fn)), id_(fn_ ? ++lastId_ : 0) {}

    void operator()(const EventParam& param) const { fn_(param); }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool operator==(const EventCallback& other) const { return id_ == other.id_; }
    std::uint64_t id() const { return id_; }

private:
    Fn fn_;
    std::uint64_t id_ = 0;
    static inline std::uint64_t lastId_ = 0;
};

}  // namespace game
