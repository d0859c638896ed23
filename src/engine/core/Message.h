#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <variant>

namespace engine {

// The closed set of messages sent by name to every behaviour of one object.
enum class Msg { Init, MoveDone, OnHit, SetBonus, Attack, MoveAttack };

using MsgArg = std::variant<std::monostate, int, float, bool, std::string, glm::vec3>;

const char* MsgName(Msg m);

}  // namespace engine
