#pragma once
// The path-shaped level picker: Populate() puts one level sphere on each point of the
// track on its own object. It exists for a picker screen; the menu never calls it.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix {

class csPickLevel : public platform::Component {
public:
    platform::Handle<platform::GameObject> DaysOfWeek;

    void Populate();
};

}  // namespace quellix
