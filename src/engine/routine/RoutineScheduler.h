#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

class Behaviour;

struct RoutineEntry {
    Routine::Handle root;
    Routine::Handle current;  // innermost running routine
    Behaviour* owner = nullptr;
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    std::function<bool()> pred;
    long long frame = 0;      // frame in which the current wait began
    std::uint32_t id = 0;
    bool dead = false;
    bool running = false;
};

// Resumes waiting routines once per frame (after Update) and at the end of the frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(Behaviour* owner, RoutineHandle handle);
    void StopAll(Behaviour* owner);
    void ResumeFrame();
    void ResumeEndOfFrame();
    std::size_t activeCount() const;

private:
    void Resume(RoutineEntry* e);
    void Kill(RoutineEntry* e);
    void Purge();
    std::vector<RoutineEntry*> active_;
    std::vector<std::unique_ptr<RoutineEntry>> storage_;
    std::vector<RoutineEntry*> free_;
    std::uint32_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
