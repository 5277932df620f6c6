#pragma once
// Between the headset's frame and ours. OpenXR's spaces are right-handed with -z
// forward; ours look along +z with x right and y up, so a pose crosses over by
// mirroring z. Projections are built from the runtime's field of view per eye, which
// is asymmetric (each eye sees further to its outer side).
#include <openxr/openxr.h>

#include "platform/core/Math.h"

namespace quellix::platform {

struct Pose {
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
};

Pose poseFromXr(const XrPosef& p);
XrPosef poseToXr(const Pose& p);
// a then b: b expressed in a's frame, carried into a's parent.
Pose compose(const Pose& a, const Pose& b);
Pose inverse(const Pose& p);
// The rotation about the vertical axis alone: a forward turned as q turns it, laid flat.
Quat yawOnly(const Quat& q);
// GL projection (clip z -1..1) for a field of view in radians (left and down negative).
Mat4 projectionFromFov(const XrFovf& fov, float nearZ, float farZ);
// Our view matrix for an eye at a world pose (the same convention as Camera::viewMatrix).
Mat4 viewFromPose(const Pose& eye);

}  // namespace quellix::platform
