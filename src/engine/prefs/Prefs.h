#pragma once
#include <memory>

#include "engine/prefs/PlayerPrefs.h"

namespace engine {

// The program's preference store. Until one is set, Get() gives an empty in-memory store.
class Prefs {
public:
    static void Set(std::unique_ptr<PlayerPrefs> store);
    static PlayerPrefs& Get();

private:
    static inline std::unique_ptr<PlayerPrefs> store_;
};

}  // namespace engine
