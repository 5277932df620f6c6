#pragma once
// The meteor belt's star field: it rides with the player's ship, so the ship never flies
// out of it, until the bonus level's timeline reaches its warp-out. Runs after all
// per-frame updates, when the ship's clip has placed it for the frame.
#include "platform/core/Component.h"

namespace quellix {

class csStarField_background : public platform::Component {
protected:
    void LateUpdate() override;
};

}  // namespace quellix
