#pragma once
#include "data/CallbackList.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "common/GameTypes.h"

namespace engine {
class GameObject;
}

namespace game {

class DataManager;

// The notification badge on a menu button: while enabled it listens to the data store's badge
// callback and shows its badge when the free spin or today's daily reward is waiting. The badge
// is the first child of the button.
class RedPointManager : public engine::Behaviour {
public:
    using TypeRedPoint = game::TypeRedPoint;

    TypeRedPoint type = TypeRedPoint::NONE;
    engine::GameObject* redPointAnim = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Refresh();

private:
    engine::Ref<DataManager> subscribedTo_;
    CallbackList::Token token_ = 0;
};

}  // namespace game
