#include "platform/scene/Camera.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/scene/RenderWorld.h"

namespace quellix::platform {

void Camera::OnEnable() { RenderWorld::addTo(engine().renderWorld().cameras, this); }
void Camera::OnDisable() { RenderWorld::removeFrom(engine().renderWorld().cameras, this); }

Mat4 Camera::viewMatrix() const {
    // Camera space is x right, y up, z forward (right = up x forward, as everywhere in
    // the engine); GL's eye space looks along -z, so the view flips z after inverting
    // the pose. The flip mirrors windings: the GL backend treats clockwise as front.
    const Transform& t = transform();
    const Mat4 pose = glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(pose);
}

float Camera::tanHalfFov(float aspect) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    if (minAspect > 0.f && aspect > 0.f && aspect < minAspect) return tanHalf * (minAspect / aspect);
    return tanHalf;
}

Mat4 Camera::projectionMatrix(float aspect) const {
    if (!(aspect > 0.f)) aspect = 16.f / 9.f;
    return glm::perspective(2.f * std::atan(tanHalfFov(aspect)), aspect, nearClip, farClip);
}

Ray Camera::screenPointToRay(const Vec2& pixel, const Vec2& viewportSize) const {
    const float w = viewportSize.x > 0.f ? viewportSize.x : 1.f;
    const float h = viewportSize.y > 0.f ? viewportSize.y : 1.f;
    const float ndcX = pixel.x / w * 2.f - 1.f;
    const float ndcY = 1.f - pixel.y / h * 2.f;
    const float tanHalf = tanHalfFov(w / h);
    const Transform& t = transform();
    // In camera space +x is right, +y up, +z forward.
    const Vec3 local(ndcX * tanHalf * (w / h), ndcY * tanHalf, 1.f);
    Ray r;
    r.origin = t.position();
    r.direction = glm::normalize(t.rotation() * local);
    return r;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, const Vec2& viewportSize) const {
    const Transform& t = transform();
    const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    const float w = viewportSize.x > 0.f ? viewportSize.x : 1.f;
    const float h = viewportSize.y > 0.f ? viewportSize.y : 1.f;
    const float tanHalf = tanHalfFov(w / h);
    if (std::fabs(local.z) < 1e-6f) return Vec3(w * 0.5f, h * 0.5f, 0.f);
    const float ndcX = local.x / (local.z * tanHalf * (w / h));
    const float ndcY = local.y / (local.z * tanHalf);
    return Vec3((ndcX + 1.f) * 0.5f * w, (1.f - ndcY) * 0.5f * h, local.z);
}

}  // namespace quellix::platform
