#pragma once
// Removes its object a fixed time after it was made (effects that play once).
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace quellix {

class csTimeDestroy : public platform::Component {
public:
    csTimeDestroy() = default;
    explicit csTimeDestroy(float seconds) : time(seconds) {}

    float time = 1.9f;

protected:
    void Start() override;

private:
    platform::Routine crt_destroy();
};

}  // namespace quellix
