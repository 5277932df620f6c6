/*
 * Carries poses between OpenXR's frame and the engine's, chains and inverts them, and builds each
 * eye's projection and view matrices. No function keeps state, so they can be called in any order.
 * The two conversions undo each other up to the normalizing of the rotation.
 */
#include "platform/xr/HeadsetMath.h"

#include <cmath>

namespace quellix::platform {

Pose poseFromXr(const XrPosef& p) {
    Pose out;
    out.position = Vec3(p.position.x, p.position.y, -p.position.z);
    // Mirroring z keeps turns about z and reverses those about x and y.
    out.rotation = glm::normalize(Quat(p.orientation.w, -p.orientation.x, -p.orientation.y, p.orientation.z));
    return out;
}

XrPosef poseToXr(const Pose& p) {
    XrPosef out{};
    out.position = {p.position.x, p.position.y, -p.position.z};
    // XrQuaternionf stores x, y, z, w, while Quat's constructor takes w first. The signs flipped
    // are those poseFromXr flips, so a round trip restores the rotation.
    out.orientation = {-p.rotation.x, -p.rotation.y, p.rotation.z, p.rotation.w};
    return out;
}

Pose compose(const Pose& a, const Pose& b) {
    Pose out;
    out.position = a.position + a.rotation * b.position;
    out.rotation = glm::normalize(a.rotation * b.rotation);
    return out;
}

Pose inverse(const Pose& p) {
    Pose out;
    out.rotation = glm::inverse(p.rotation);
    // The offset must be turned by the inverted rotation, so that composing the inverse with p
    // gives a zero position.
    out.position = out.rotation * -p.position;
    return out;
}

Quat yawOnly(const Quat& q) {
    const Vec3 f = q * kForward;
    const Vec3 flat(f.x, 0.f, f.z);
    if (glm::length(flat) < 1e-5f) {
        // Looking straight up or down: the up axis tells the heading instead.
        const Vec3 u = q * kUp;
        // Tipped straight up, the up axis points backward and is negated; straight down, it
        // already points forward.
        const Vec3 alt = f.y > 0.f ? -u : u;
        if (glm::length(Vec2(alt.x, alt.z)) < 1e-5f) return kIdentity;
        return glm::angleAxis(std::atan2(alt.x, alt.z), kUp);
    }
    // atan2 takes x before z because heading 0 is +z: facing +x gives atan2(1, 0), a quarter turn.
    return glm::angleAxis(std::atan2(flat.x, flat.z), kUp);
}

Mat4 projectionFromFov(const XrFovf& fov, float nearZ, float farZ) {
    const float l = std::tan(fov.angleLeft) * nearZ;
    const float r = std::tan(fov.angleRight) * nearZ;
    const float d = std::tan(fov.angleDown) * nearZ;
    const float u = std::tan(fov.angleUp) * nearZ;
    return glm::frustum(l, r, d, u, nearZ, farZ);
}

Mat4 viewFromPose(const Pose& eye) {
    const Mat4 pose = glm::translate(Mat4(1.f), eye.position) * glm::mat4_cast(eye.rotation);
    // GL looks along -z, so the last step flips z: a point 5 ahead of the eye lands at -5.
    return glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(pose);
}

}  // namespace quellix::platform
