/*
 * Owns the active preference store; replacing it through Set invalidates references that Get
 * returned earlier.
 */
#include "engine/prefs/Prefs.h"

#include "engine/prefs/MemoryPrefs.h"

namespace engine {

void Prefs::Set(std::unique_ptr<PlayerPrefs> store) { store_ = std::move(store); }

PlayerPrefs& Prefs::Get() {
    if (!store_) store_ = std::make_unique<MemoryPrefs>();
    return *store_;
}

}  // namespace engine
