#pragma once
#include "data/CallbackList.h"
#include "engine/core/Behaviour.h"
#include "common/GameTypes.h"

namespace engine {
class Text;
}

namespace game {

// A label that shows one published balance (Money) while it is enabled: coins for GOLD,
// continue tokens for SAVEME, nothing for NONE. The text is the label on the same object.
class BalanceText : public engine::Behaviour {
public:
    engine::Text* text = nullptr;
    BalanceType type = BalanceType::NONE;

    // Changes the kind; an enabled label moves its subscription and redraws.
    void SetType(BalanceType t);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void Draw(int value);

private:
    void Subscribe();
    void Unsubscribe();

    CallbackList* subscribedTo_ = nullptr;
    CallbackList::Token token_ = 0;
};

}  // namespace game
