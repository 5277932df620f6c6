#include "effects/csScreenCostrain.h"

#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderWorld.h"

namespace quellix {

platform::Vec2 csScreenCostrain::screenPoint(int width, int height) const {
    // Whole pixels per percent, as the view's size divided by 100 in whole numbers.
    return platform::Vec2(pX * static_cast<float>(width / 100), pY * static_cast<float>(height / 100));
}

void csScreenCostrain::LateUpdate() {
    const platform::Camera* cam = engine().renderWorld().mainCamera();
    if (!cam) return;
    const platform::Vec2 view = engine().input().desktop.viewportSize;
    const int w = static_cast<int>(view.x), h = static_cast<int>(view.y);
    const platform::Vec2 p = screenPoint(w, h);
    // Window pixels count from the top.
    const platform::Ray ray = cam->screenPointToRay(platform::Vec2(p.x, static_cast<float>(h) - p.y), view);
    // `depth` along the camera's view axis, not along the slanted ray.
    const float along = glm::dot(ray.direction, cam->transform().forward());
    point = cam->transform().position() + ray.direction * (along > 1e-4f ? depth / along : depth);
    transform().setPosition(point);
}

}  // namespace quellix
