/*
 * Looks the tween up afresh on each call: get() follows the weak token to the manager and checks
 * index and generation, and the other methods forward to the result or do nothing when it is null.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Tween* TweenHandle::get() const {
    auto owner = owner_.lock();
    if (!owner || !*owner) return nullptr;
    Tween* t = (*owner)->Resolve(index_, generation_);
    return t && t->IsActive() ? t : nullptr;
}
bool TweenHandle::IsPlaying() const {
    Tween* t = get();
    return t && t->IsPlaying();
}
void TweenHandle::Kill(bool complete) {
    if (Tween* t = get()) t->Kill(complete);
}
void TweenHandle::Complete() {
    if (Tween* t = get()) t->Complete();
}
void TweenHandle::Pause() {
    if (Tween* t = get()) t->Pause();
}
void TweenHandle::Play() {
    if (Tween* t = get()) t->Play();
}

}  // namespace engine
