/*
 * Keeps a list of named, delayed calls and fires the due ones when Run is called. Cancelling only
 * marks an entry dead, so calls can be added or cancelled while another is firing. The sweep at
 * the end of Run takes dead entries out and moves them to a spare list, from which Add draws
 * before it allocates.
 */
#include "engine/routine/InvokeScheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"

namespace engine {

void InvokeScheduler::Add(Behaviour* owner, std::string_view name, float delay, float period,
                          std::function<void()> fn) {
    std::unique_ptr<Entry> e;
    if (!spare_.empty()) {
        e = std::move(spare_.back());
        spare_.pop_back();
    } else {
        e = std::make_unique<Entry>();
    }
    e->owner = Ref<Behaviour>(owner);
    // The raw address is only compared, never followed, so entries can be matched without asking
    // whether the owner still lives.
    e->key = owner;
    e->name.assign(name);
    e->next = Time::time + static_cast<double>(delay);
    e->period = period;
    e->fn = std::move(fn);
    e->dead = false;
    entries_.push_back(std::move(e));
}

void InvokeScheduler::Cancel(const Behaviour* owner, std::string_view name) {
    for (auto& e : entries_)
        if (e->key == owner && e->name == name) e->dead = true;
}

void InvokeScheduler::CancelAll(const Behaviour* owner) {
    for (auto& e : entries_)
        if (e->key == owner) e->dead = true;
}

bool InvokeScheduler::IsInvoking(const Behaviour* owner, std::string_view name) const {
    for (auto& e : entries_)
        if (!e->dead && e->key == owner && e->name == name && e->owner) return true;
    return false;
}

bool InvokeScheduler::IsInvoking(const Behaviour* owner) const {
    for (auto& e : entries_)
        if (!e->dead && e->key == owner && e->owner) return true;
    return false;
}

void InvokeScheduler::Run() {
    if (Time::timeScale > 0.f) {
        // Entries added by a firing call lie beyond this count and wait for the next Run, even
        // with zero delay.
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Entry* e = entries_[i].get();
            if (e->dead) continue;
            if (!e->owner) {
                e->dead = true;
                continue;
            }
            if (Time::time < e->next) continue;
            // The period is added to the due time, not to the current time, so lateness does not
            // build up: due at 2.0 with period 0.5 and run at 2.1, the next call is due at 2.5.
            if (e->period > 0.f)
                e->next += static_cast<double>(e->period);
            else
                e->dead = true;
            // The call may add or cancel entries; entries are heap-held and only recycled below,
            // so `e` and its function stay valid during the call.
            e->fn();
        }
    }
    std::size_t keep = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->dead) {
            // Releases whatever the function captured now instead of when the entry is reused.
            entries_[i]->fn = nullptr;
            spare_.push_back(std::move(entries_[i]));
        } else {
            if (keep != i) entries_[keep] = std::move(entries_[i]);
            ++keep;
        }
    }
    entries_.resize(keep);
}

}  // namespace engine
