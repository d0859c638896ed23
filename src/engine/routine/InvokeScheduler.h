#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Behaviour;

// Timed calls by name in scaled time; they ignore activation and stop only when cancelled or
// when their behaviour is destroyed.
class InvokeScheduler {
public:
    void Add(Behaviour* owner, std::string_view name, float delay, float period, std::function<void()> fn);
    void Cancel(const Behaviour* owner, std::string_view name);
    void CancelAll(const Behaviour* owner);
    bool IsInvoking(const Behaviour* owner, std::string_view name) const;
    bool IsInvoking(const Behaviour* owner) const;
    void Run();

private:
    struct Entry {
        Ref<Behaviour> owner;
        const Behaviour* key = nullptr;
        std::string name;
        double next = 0.0;
        float period = 0.f;
        std::function<void()> fn;
        bool dead = false;
    };
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Entry>> spare_;
    bool running_ = false;
};

}  // namespace engine
