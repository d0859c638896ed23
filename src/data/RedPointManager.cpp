/*
 * Keeps a button's badge in step with the data store: the callback registered on enable runs
 * Refresh, which reads the store's current state, and disabling takes that registration out again.
 */
#include "data/RedPointManager.h"

#include "data/DataManager.h"
#include "engine/core/GameObject.h"

namespace game {

void RedPointManager::Awake() {
    if (!redPointAnim && transform().childCount() > 0) redPointAnim = &transform().GetChild(0)->gameObject();
}

void RedPointManager::OnEnable() {
    // Waits for the next callback; enabling does not refresh.
    if (auto* dm = DataManager::Instance()) {
        token_ = dm->redPointCallBack.Add([this] { Refresh(); });
        subscribedTo_ = dm;
    }
}

void RedPointManager::OnDisable() {
    // Goes to the store that issued the token, since Instance() may return another by now.
    if (auto* dm = subscribedTo_.get()) dm->redPointCallBack.Remove(token_);
    subscribedTo_.reset();
}

void RedPointManager::Refresh() {
    // Repeats Awake's lookup for a first child that was added later.
    if (!redPointAnim && transform().childCount() > 0) redPointAnim = &transform().GetChild(0)->gameObject();
    auto* dm = DataManager::Instance();
    if (!redPointAnim || !dm) return;
    switch (type) {
        case TypeRedPoint::SPIN:
            redPointAnim->SetActive(dm->spin.rotateFree);
            break;
        case TypeRedPoint::DAILYREWARD:
            redPointAnim->SetActive(dm->CheckShowDaily());
            break;
        // Leaves the badge as it is.
        case TypeRedPoint::NONE:
            break;
    }
}

}  // namespace game
