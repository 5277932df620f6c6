#pragma once
// A directional light: it shines along its object's forward (+z). The renderer uses the
// first three enabled lights (key, fill, and one more); with none it lights the scene
// with the default key from above-left and a cool fill from below, so content needs no
// lights to look right. Data only: no frame callbacks.
#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace quellix::platform {

class Light : public Component {
public:
    Light() { disableCallbacks(); }
    Light(const Color& c, float i) : color(c), intensity(i) { disableCallbacks(); }

    Color color{1.f, 0.97f, 0.92f, 1.f};
    float intensity = 1.f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace quellix::platform
