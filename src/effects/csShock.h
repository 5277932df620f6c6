#pragma once
// A discharge that travels towards its target and vanishes with it. Runs after all
// per-frame updates; a shock whose target is gone removes itself in that same frame.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix {

class csShock : public platform::Component {
public:
    platform::Handle<platform::GameObject> target;

protected:
    void LateUpdate() override;
};

}  // namespace quellix
