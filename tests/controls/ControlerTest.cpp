// The controller pointer: where the dot goes, which side the model hangs on, and what a
// missing controller does.
#include <gtest/gtest.h>

#include "controls/csControler.h"
#include "input/csClick.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptedInput.h"
#include "platform/scene/UIImage.h"
#include "support/ChainScene.h"

using namespace quellix;
using platform::Vec3;

namespace {

// A controller and its model side by side under one rig, with the dot outside it at the top level,
// so the dot's position is its place in the world. The controller stays at the origin, which lets
// the tests read distances straight from coordinates.
struct HandRig {
    quellix::testing::ChainScene scene;
    GameObject* rig;
    GameObject* controllerObj;
    csControler* controller;
    GameObject* pointer;
    GameObject* model;

    HandRig() {
        rig = scene.engine.createObject("rig");
        controllerObj = scene.engine.createObject("controller", rig);
        pointer = scene.engine.createObject("pointer");
        pointer->addComponent<platform::UIImage>();
        model = scene.engine.createObject("model", rig);
        controller = controllerObj->addComponent<csControler>();
        controller->Pointer = pointer;
        controller->joystick_obj = model;
        // The dot's image is taken when the controller wakes; this one wired it late.
        controller->rimg = pointer->getComponent<platform::UIImage>();
    }
};

}  // namespace

// `point` keeps the true distance of the hit while the dot gets its own: a hit at 10 puts it at
// 9.5, one at 1 puts it out at 2, and one at 100 leaves it at 24.5. With no hit, `point` lies at 9
// and the dot at 9.5.
TEST(ControllerPointer, DotStandsOffWhateverTheRayMeets) {
    struct Case {
        const char* name;
        float surface;  // distance of the hit, 0 for none
        float expected;
    };
    for (const Case& c : {Case{"nothing", 0.f, 9.5f}, Case{"a sphere 1 unit away", 1.f, 2.f},
                          Case{"something at 10", 10.f, 9.5f}, Case{"a sphere 100 units away", 100.f, 24.5f}}) {
        SCOPED_TRACE(c.name);
        HandRig h;
        if (c.surface > 0.f) {
            GameObject* s = h.scene.engine.createObject("sphere");
            // The centre lies one radius behind the wanted hit: for 10 it is at 10.5, and the near
            // side of the 0.5 sphere is at 10.
            s->transform().setPosition(Vec3(0.f, 0.f, c.surface + 0.5f));
            s->addComponent<platform::SphereCollider>(0.5f);
        }
        // Two seconds pass before the checks, so they see where the dot comes to rest.
        h.scene.run(2.f);
        EXPECT_NEAR(h.controller->pointerDistance(), c.expected, 1e-3f);
        EXPECT_NEAR(glm::distance(h.controller->pointer_vec, Vec3(0.f)), c.expected, 1e-3f);
        EXPECT_NEAR(glm::distance(h.pointer->transform().position(), h.controller->pointer_vec), 0.f, 1e-3f);
        if (c.surface == 0.f) EXPECT_NEAR(h.controller->point.z, 9.f, 1e-4f);
        else EXPECT_NEAR(h.controller->point.z, c.surface, 1e-3f);
    }
}

TEST(ControllerPointer, FollowsTheControllerAndTintsTheDotWithTheGun) {
    HandRig h;
    // Halfway between ahead and right, a turn of 45 degrees.
    const platform::Quat turned = platform::LookRotation(Vec3(1.f, 0.f, 1.f));
    h.scene.input.setControllerRotation(turned);
    csClick::Shoot_Color = _Color::Plava;
    h.scene.frame();
    // The dot product of two unit vectors is 1 only when they point the same way, hence the
    // normalizing of (1, 0, 1).
    EXPECT_NEAR(glm::dot(h.controllerObj->transform().forward(), glm::normalize(Vec3(1.f, 0.f, 1.f))), 1.f, 1e-5f);
    EXPECT_EQ(h.pointer->getComponent<platform::UIImage>()->color(), _Color::Plava);
    // The model is the controller's sibling, not its child, so it turns along only if the
    // controller's code turns it.
    EXPECT_NEAR(glm::dot(h.model->transform().forward(), h.controllerObj->transform().forward()), 1.f, 1e-5f);
}

// `HandSetup` is the side as a sign: 1 for the right hand at x 0.25, -1 for the left at x -0.25.
// Only x is mirrored; height and depth are checked to be the same -0.5 and 0.5 as built into the
// offset.
TEST(ControllerPointer, ModelMovesToTheDominantHandWithinAFrame) {
    HandRig h;
    h.scene.frame();
    EXPECT_EQ(h.controller->HandSetup, 1);
    EXPECT_FLOAT_EQ(h.model->transform().localPosition().x, 0.25f);
    h.scene.input.setDominantHand(platform::Hand::Left);
    h.scene.frame();
    EXPECT_EQ(h.controller->HandSetup, -1);
    EXPECT_FLOAT_EQ(h.model->transform().localPosition().x, -0.25f);
    EXPECT_FLOAT_EQ(h.model->transform().localPosition().y, -0.5f);
    EXPECT_FLOAT_EQ(h.model->transform().localPosition().z, 0.5f);
}

TEST(ControllerPointer, MissingControllerHidesPointerAndModelUntilItComesBack) {
    HandRig h;
    h.scene.frame();
    // The flag is static and may hold a value from an earlier test, so a frame with the controller
    // connected has to clear it first.
    EXPECT_FALSE(csControler::isMissingController);
    h.scene.input.setConnected(false);
    h.scene.frame();
    EXPECT_TRUE(csControler::isMissingController);
    // 0 stands for no hand, apart from both sides' 1 and -1.
    EXPECT_EQ(h.controller->HandSetup, 0);
    EXPECT_FALSE(h.pointer->activeSelf());
    EXPECT_FALSE(h.model->activeSelf());
    // The component sits on the controller's object, not on the two it hides, so it still runs and
    // can show them again within one frame.
    h.scene.input.setConnected(true);
    h.scene.frame();
    EXPECT_FALSE(csControler::isMissingController);
    EXPECT_TRUE(h.pointer->activeSelf());
    EXPECT_TRUE(h.model->activeSelf());
}
