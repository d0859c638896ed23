/*
 * Gives each message its enumerator's spelling as text; a value outside the set yields "?" instead
 * of a null pointer.
 */
#include "engine/core/Message.h"

namespace engine {

const char* MsgName(Msg m) {
    switch (m) {
        case Msg::Init: return "Init";
        case Msg::MoveDone: return "MoveDone";
        case Msg::OnHit: return "OnHit";
        case Msg::SetBonus: return "SetBonus";
        case Msg::Attack: return "Attack";
        case Msg::MoveAttack: return "MoveAttack";
    }
    return "?";
}

}  // namespace engine
