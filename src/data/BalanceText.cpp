/*
 * Keeps a label in step with one balance by subscribing to the matching Money list and redrawing
 * on each call. subscribedTo_ and token_ change together, and a null list means no subscription.
 */
#include "data/BalanceText.h"

#include <string>

#include "data/Money.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

void BalanceText::Awake() {
    if (!text) text = gameObject().GetComponent<engine::Text>();
}

void BalanceText::Start() {
    if (type == BalanceType::GOLD) Draw(Money::coin());
}

void BalanceText::OnEnable() { Subscribe(); }

void BalanceText::OnDisable() {
    Unsubscribe();
    if (type == BalanceType::GOLD) Draw(Money::coin());
}

void BalanceText::SetType(BalanceType t) {
    if (t == type) return;
    // Read before Unsubscribe, which clears subscribedTo_.
    const bool live = subscribedTo_ != nullptr || isActiveAndEnabled();
    Unsubscribe();
    type = t;
    if (live) Subscribe();
}

void BalanceText::Subscribe() {
    // Dropping an earlier subscription first keeps at most one callback holding this object.
    Unsubscribe();
    if (type == BalanceType::GOLD) {
        subscribedTo_ = &Money::OnChangeCoin;
        token_ = subscribedTo_->Add([this] { Draw(Money::coin()); });
        // The list only reports later changes, so the present value is drawn now.
        Draw(Money::coin());
    } else if (type == BalanceType::SAVEME) {
        subscribedTo_ = &Money::OnChangeSaveMe;
        token_ = subscribedTo_->Add([this] { Draw(Money::saveMe()); });
        Draw(Money::saveMe());
    }
}

void BalanceText::Unsubscribe() {
    if (subscribedTo_) subscribedTo_->Remove(token_);
    subscribedTo_ = nullptr;
    token_ = 0;
}

void BalanceText::Draw(int value) {
    if (text) text->SetText(std::to_string(value));
}

}  // namespace game
