// The camera's projection, its pointer ray and its screen points agree at every aspect,
// and a camera that keeps a wide layout's width shows that width whole on a squarer
// screen without changing anything on a wide one.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"

using namespace quellix::platform;

namespace {

struct Size {
    float w, h;
};

// Where the projection matrix puts a world point, in pixels from the top left.
Vec2 projected(const Camera& c, const Vec3& world, Size s) {
    const Vec4 clip = c.projectionMatrix(s.w / s.h) * c.viewMatrix() * Vec4(world, 1.f);
    const Vec2 ndc = Vec2(clip) / clip.w;
    return Vec2((ndc.x + 1.f) * 0.5f * s.w, (1.f - ndc.y) * 0.5f * s.h);
}

TEST(CameraTest, AWideLayoutStaysWholeAndPointerRaysMatchThePicture) {
    Engine engine;
    GameObject* o = engine.createObject("Main Camera");
    o->transform().setPosition(Vec3(1.f, 2.f, -3.f));
    o->transform().setRotation(EulerDegrees(10.f, -20.f, 0.f));
    auto* cam = o->addComponent<Camera>();
    cam->minAspect = 16.f / 9.f;
    const float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    // A point on the right edge of the 16:9 view, halfway up, ten units ahead.
    const Vec3 edge = o->transform().position() + o->transform().rotation() * (Vec3(tanHalf * 16.f / 9.f, 0.f, 1.f) * 10.f);
    const Vec3 inside = o->transform().position() + o->transform().rotation() * Vec3(1.5f, -1.2f, 8.f);

    for (const Size s : {Size{1280.f, 720.f}, Size{800.f, 600.f}, Size{600.f, 600.f}, Size{2560.f, 1080.f}}) {
        SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h);
        const Vec3 p = cam->worldToScreenPoint(edge, Vec2(s.w, s.h));
        if (s.w / s.h <= 16.f / 9.f + 1e-4f) {
            EXPECT_NEAR(p.x, s.w, 0.5f) << "the wide layout's edge must be the screen's edge";
        } else {
            EXPECT_LT(p.x, s.w) << "a wider screen shows more at the sides";
            EXPECT_NEAR(cam->tanHalfFov(s.w / s.h), tanHalf, 1e-6f) << "a wider screen keeps the vertical field";
        }
        for (const Vec3& world : {edge, inside}) {
            const Vec3 screen = cam->worldToScreenPoint(world, Vec2(s.w, s.h));
            const Vec2 drawn = projected(*cam, world, s);
            EXPECT_NEAR(screen.x, drawn.x, 0.05f);
            EXPECT_NEAR(screen.y, drawn.y, 0.05f);
            // The pointer's ray through that pixel passes through the point.
            const Ray r = cam->screenPointToRay(Vec2(screen), Vec2(s.w, s.h));
            const Vec3 toPoint = world - r.origin;
            EXPECT_LT(glm::length(toPoint - r.direction * glm::dot(toPoint, r.direction)), 1e-3f);
        }
    }
    cam->minAspect = 0.f;
    EXPECT_NEAR(cam->tanHalfFov(1.f), tanHalf, 1e-6f) << "without a kept aspect the vertical field always holds";
}

}  // namespace
