/*
 * Moves a fractional position through the picture list each physics step, wraps it at the ends and
 * lets show() turn it into a picture, touching the material only when the picture changes.
 */
#include "effects/csImageSeq.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"

namespace quellix {

void csImageSeq::Start() {
    if (!mrndSphere) mrndSphere = gameObject().getComponent<platform::MeshRenderer>();
    show();
}

void csImageSeq::FixedUpdate() {
    if (seq.empty()) return;
    const float count = static_cast<float>(seq.size());
    // With a fixed step of 0.02 s this is 0.6 pictures, so each stays for one or two steps.
    const float step = engine().time().fixedDeltaTime() * 30.f;
    if (!invert) {
        f_index += step;
        if (f_index >= count) f_index = 0.f;
    } else {
        f_index -= step;
        // Picture 0 still gets its turn, while the position lies between 0 and 1.
        if (f_index <= 0.f) f_index = count - 1.f;
    }
    show();
}

void csImageSeq::show() {
    if (seq.empty()) return;
    index = std::clamp(static_cast<int>(std::floor(f_index)), 0, static_cast<int>(seq.size()) - 1);
    if (index == shown_) return;
    shown_ = index;
    curent = seq[static_cast<std::size_t>(index)];
    if (auto* r = mrndSphere.get()) {
        r->material().setTexture("_MainTex", curent);
        r->material().setTexture("_EmissionMap", curent);
    }
}

}  // namespace quellix
