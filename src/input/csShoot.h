#pragma once
// The desktop gun. So far only the part the level needs exists: the charge a power-up
// pickup arms it with ("explosion", "shock" or "color"; empty when none). While it is set
// the gun's current color shows black, and a shot at a sphere or a switch empties it.
#include <string>

#include "platform/core/Component.h"

namespace quellix {

class csShoot : public platform::Component {
public:
    static inline std::string PowerUP;
};

}  // namespace quellix
