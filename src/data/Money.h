#pragma once
#include "data/CallbackList.h"

namespace game {

// Broadcast point for the two balances: the data store publishes, balance labels redraw.
// Every set runs its callbacks, even when the value did not change. Not persisted.
class Money {
public:
    static int coin() { return coin_; }
    static int saveMe() { return saveMe_; }
    static void SetGold(int value) {
        coin_ = value;
        if (!OnChangeCoin.empty()) OnChangeCoin.Invoke();
    }
    static void SetSaveMe(int value) {
        saveMe_ = value;
        if (!OnChangeSaveMe.empty()) OnChangeSaveMe.Invoke();
    }

    static inline CallbackList OnChangeCoin;
    static inline CallbackList OnChangeSaveMe;

    // Back to the state of a fresh process (tests).
    static void Reset() {
        coin_ = 0;
        saveMe_ = 0;
        OnChangeCoin.Clear();
        OnChangeSaveMe.Clear();
    }

private:
    static inline int coin_ = 0;
    static inline int saveMe_ = 0;
};

}  // namespace game
