#include "effects/csLoadingSign.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/SceneManager.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderWorld.h"

namespace quellix {

void csLoadingSign::OnEnable() {
    whileEnabled(engine().scenes().loadRequested.connect<&csLoadingSign::onLoadRequested>(this));
}

void csLoadingSign::Start() {
    // The scene was just built: its first frames come slowly and from black.
    if (arrivalSeconds > 0.f) {
        arrivalLeft_ = arrivalSeconds;
        showNow();
    } else if (sign && !loading_) {
        sign->setActive(false);
    }
}

void csLoadingSign::onLoadRequested(const std::string&, int) {
    loading_ = true;
    showNow();
}

bool csLoadingSign::showing() const { return sign && sign->activeSelf(); }

void csLoadingSign::showNow() {
    if (!sign) return;
    if (const platform::Camera* cam = engine().renderWorld().mainCamera()) {
        const platform::Transform& eye = cam->transform();
        platform::Transform& t = sign->transform();
        t.setPosition(eye.position() + eye.forward() * distance);
        t.setRotation(platform::LookRotation(eye.forward()));
    }
    sign->setActive(true);
}

void csLoadingSign::Update() {
    if (!showing()) return;
    // Real time: a load asked for from the pause screen happens while game time stands still.
    const float dt = engine().time().realDeltaTime();
    if (ring) ring->transform().rotate(platform::AngleAxisDegrees(-degreesPerSecond * dt, platform::Vec3(0.f, 0.f, 1.f)));
    if (loading_ || arrivalLeft_ <= 0.f) return;
    arrivalLeft_ -= std::min(dt, 0.05f);  // the slow first frames are what it covers: count them short
    if (arrivalLeft_ <= 0.f) sign->setActive(false);
}

}  // namespace quellix
