#pragma once

namespace game {

// The daily free spin; saved under "KeySpin".
struct Spin {
    bool rotateFree = true;
};

}  // namespace game
