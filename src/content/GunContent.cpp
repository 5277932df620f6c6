/*
 * Assembles the gun from primitive meshes and connects it to the components that drive it. build
 * hangs the model under the camera, records its two animation clips, and gives csShoot and csGun
 * the balls, smoke points and preview images they work with. registerTemplates adds the effects
 * that are created by name, each built afresh by its function when asked for. buildPullCharge
 * stands apart: it puts a silent, idle charge effect on the shoot button and leaves its control to
 * csPullForceFX.
 */
#include "content/GunContent.h"

#include "content/EffectParts.h"
#include "content/UiKit.h"
#include "effects/csPullForceFX.h"
#include "effects/csScreenCostrain.h"
#include "effects/csTimeDestroy.h"
#include "input/csBulet.h"
#include "input/csGun.h"
#include "input/csShoot.h"
#include "input/mobile_fps_camera.h"
#include "model/csGlyphMark.h"
#include "platform/core/Engine.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/UIImage.h"

namespace quellix {

using namespace platform;

namespace {

const Color kHull(0.42f, 0.47f, 0.58f, 1.f);
// Shared by the gun's trim and the labels under the previews, so a change recolors both.
const Color kTrim(0.35f, 0.85f, 1.f, 1.f);

// Position, rotation and scale are local to `parent`. The material comes by value and is moved
// into the renderer, so a caller can pass the same one for several parts, as build does with the
// hull.
GameObject* part(Engine& e, const std::string& name, GameObject* parent, const std::string& mesh, Material m,
                 const Vec3& pos, const Vec3& scale, const Quat& rot = kIdentity) {
    GameObject* o = e.createObject(name, parent);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalRotation(rot);
    o->transform().setLocalScale(scale);
    o->addComponent<MeshRenderer>(mesh, std::move(m));
    return o;
}

Material ballMaterial(const Color& c) {
    Material m = Material::glass(c);
    // The glow is the ball's own color times csGun's factor, with alpha held at 1, so changing
    // that constant also changes the balls built here.
    m.setEmission(Color(c.r * csGun::kBallGlow, c.g * csGun::kBallGlow, c.b * csGun::kBallGlow, 1.f));
    return m;
}

}  // namespace

void GunContent::registerTemplates(Engine& engine) {
    auto& t = engine.templates();
    // A puff at the muzzle; the gun gives it the color it fired.
    t.add("shoot_smoke", [](Engine& e) {
        GameObject* root = e.createObject("shoot_smoke");
        auto* puff = EffectParts::burst(root, 16, 1.6f, 0.07f, 0.45f, Color(1.f, 1.f, 1.f, 0.8f), 2.5f);
        puff->shape = ParticleShape::Cone;
        puff->coneAngle = 30.f;
        puff->drag = 4.f;
        // The 1 s timer outlasts the particles' 0.45 s life, so the puff can fade before its
        // object goes.
        root->addComponent<csTimeDestroy>(1.f);
        return root;
    });
    // Steam rising from the two balls as they melt into one color.
    t.add("mix_steam", [](Engine& e) {
        GameObject* root = e.createObject("mix_steam");
        auto* steam = EffectParts::burst(root, 26, 0.5f, 0.06f, 0.8f, Color(1.f, 1.f, 1.f, 0.7f), 3.f);
        // Negative gravity lifts the steam, while the drag slows its first outward push.
        steam->gravity = -0.6f;
        steam->drag = 1.5f;
        steam->shapeRadius = 0.05f;
        root->addComponent<csTimeDestroy>(1.2f);
        return root;
    });
    t.add("laser_bolt", [](Engine& e) {
        GameObject* root = e.createObject("laser_bolt");
        auto* bolt = root->addComponent<csBulet>();
        // A thin cube stretched along z, the bolt's long axis. It is a child, so the bolt's root
        // keeps a scale of one.
        GameObject* geo = part(e, "geo", root, "cube", Material::additive(Color(1.f, 1.f, 1.f, 0.9f)), Vec3(0.f),
                               Vec3(0.05f, 0.05f, 1.8f));
        bolt->laser_geo = geo->getComponent<MeshRenderer>();
        return root;
    });
}

void GunContent::buildPullCharge(Engine& e, GameObject* shootButton) {
    // Without a button there is nothing to charge, and no object is made.
    if (!shootButton) return;
    GameObject* root = e.createObject("PullForceFX", shootButton);
    root->transform().setLocalPosition(Vec3(0.f, 0.f, -2.f));
    auto* fx = root->addComponent<csPullForceFX>();
    // From the four corners of the button towards its middle.
    const Vec2 corners[4] = {{-160.f, 90.f}, {160.f, 90.f}, {-160.f, -90.f}, {160.f, -90.f}};
    // Pointers to the four fields let one loop fill them; stream i belongs to corner i, so the two
    // arrays must keep the same order.
    Handle<ParticleSystem>* streams[4] = {&fx->PP_A, &fx->PP_B, &fx->PP_C, &fx->PP_D};
    for (int i = 0; i < 4; ++i) {
        GameObject* s = e.createObject("stream_" + std::to_string(i), root);
        s->transform().setLocalPosition(Vec3(corners[i].x, corners[i].y, 0.f));
        // The direction is the corner's offset negated: from (-160, 90) the stream looks along
        // (160, -90), through the middle.
        s->transform().setLocalRotation(LookRotation(Vec3(-corners[i].x, -corners[i].y, 0.f)));
        auto* ps = s->addComponent<ParticleSystem>(96);
        ps->shape = ParticleShape::Cone;
        ps->coneAngle = 10.f;
        // No sparks flow at first, and the hum below starts at volume 0: the effect stays idle
        // until something raises them.
        ps->rateOverTime = 0.f;
        ps->startSpeed = 9.f;  // world units: the button's canvas is scaled down
        ps->lifetime = 0.35f;
        ps->startSize = 0.35f;
        ps->stretch = 0.04f;
        ps->texture = "spark";
        ps->startColor = Color(0.5f, 0.9f, 1.f, 0.9f);
        *streams[i] = ps;
    }
    auto* hum = root->addComponent<AudioSource>("charge_hum", true, false);
    hum->volume = 0.f;
    // The button belongs to the screen, so the hum should not change with a place in the world.
    hum->spatial = false;
    fx->audio_src = hum;
}

// `camera` must exist; `hud` may be null, and then the three preview fields are left unset. The
// returned csShoot lives on the camera object.
csShoot* GunContent::build(Engine& e, GameObject* camera, GameObject* hud) {
    camera->addComponent<mobile_fps_camera>();
    auto* shoot = camera->addComponent<csShoot>();

    // The model at a small scale, low on the right, turned by the gun towards what
    // it shoots.
    GameObject* grp = e.createObject("GunGrp", camera);
    grp->transform().setLocalPosition(Vec3(2.05f, -1.1f, 2.7f));
    grp->transform().setLocalScale(0.15f);
    // Kept in the lower right corner whatever the window's shape.
    auto* corner = grp->addComponent<csScreenCostrain>();
    corner->pX = 84.f;
    corner->pY = 14.f;
    // The same depth as the z of the local position above; change the two together.
    corner->depth = 2.7f;
    GameObject* model = e.createObject("Gun", grp);
    const Quat alongZ = EulerDegrees(90.f, 0.f, 0.f);  // cylinders stand along y
    Material hull = Material::lit(kHull, 0.05f);
    hull.setFloat("_Glossiness", 0.6f);
    // Scale applies before the turn, so for both cylinders y is the length along the barrel, and x
    // and z are the thickness.
    part(e, "body", model, "cylinder", hull, Vec3(0.f, 0.f, 0.f), Vec3(0.9f, 3.2f, 0.9f), alongZ);
    part(e, "barrel", model, "cylinder", hull, Vec3(0.f, 0.f, 2.f), Vec3(0.45f, 1.8f, 0.45f), alongZ);
    part(e, "muzzle_ring", model, "torus", Material::lit(kTrim, 1.5f), Vec3(0.f, 0.f, 2.85f), Vec3(0.9f, 0.9f, 1.6f));
    part(e, "grip", model, "cube", Material::lit(Color(0.2f, 0.22f, 0.3f, 1.f)), Vec3(0.f, -0.9f, -0.7f),
         Vec3(0.45f, 1.4f, 0.6f), EulerDegrees(-15.f, 0.f, 0.f));
    part(e, "trim", model, "cube", Material::lit(kTrim, 1.2f), Vec3(0.f, 0.48f, 0.3f), Vec3(0.12f, 0.06f, 2.6f));
    // Ball_A, the larger one in front, shows the color to be fired; Ball_B behind it shows the
    // next. The name Ball_A is also the path the "Mix" clip uses to find the ball.
    GameObject* ballA = part(e, "Ball_A", model, "sphere", ballMaterial(csShoot::Shoot_Color), Vec3(0.f, 0.72f, 0.9f),
                             Vec3(0.95f));
    GameObject* ballB = part(e, "Ball_B", model, "sphere", ballMaterial(csShoot::Next_Color), Vec3(0.f, 0.62f, -0.9f),
                             Vec3(0.7f));
    // An empty point just past the muzzle ring, which sits at 2.85.
    GameObject* muzzle = e.createObject("trShotSmoke", model);
    muzzle->transform().setLocalPosition(Vec3(0.f, 0.f, 3.f));
    GameObject* steam = e.createObject("trMixSmoke", model);
    steam->transform().setLocalPosition(Vec3(0.f, 1.2f, 0.f));

    auto* anim = model->addComponent<Animation>();
    // Both clips wait until they are started by name.
    anim->playAutomatically = false;
    {
        AnimationClip recoil(WrapMode::Once);
        recoil.smooth = true;
        // The kick takes 0.06 s and the return 0.24 s. The keys are absolute and start and end at
        // the model's rest pose, zero offset and no turn, so the gun does not jump; they move the
        // model and leave GunGrp free to be placed and aimed.
        recoil.position(0.f, Vec3(0.f)).position(0.06f, Vec3(0.f, 0.1f, -0.9f)).position(0.3f, Vec3(0.f));
        recoil.rotation(0.f, kIdentity).rotation(0.06f, EulerDegrees(-8.f, 0.f, 0.f)).rotation(0.3f, kIdentity);
        anim->addClip("Shoot", recoil);
        AnimationClip mix(WrapMode::Once);
        mix.smooth = true;
        // The whole model rocks 25 degrees to each side about the barrel's axis and is level again
        // at 0.3 s.
        mix.rotation(0.f, kIdentity).rotation(0.1f, EulerDegrees(0.f, 0.f, 25.f)).rotation(0.2f, EulerDegrees(0.f, 0.f, -25.f));
        mix.rotation(0.3f, kIdentity);
        // The first and last keys must equal the 0.95 scale Ball_A is built with, or it would
        // change size when the clip ends.
        mix.scale(0.f, Vec3(0.95f), "Ball_A").scale(0.15f, Vec3(1.25f), "Ball_A").scale(0.3f, Vec3(0.95f), "Ball_A");
        anim->addClip("Mix", mix);
    }
    // With glyphs on, each ball carries its color's marks.
    for (GameObject* ball : {ballA, ballB}) csGlyphMark::onObject(e, ball, ball->getComponent<MeshRenderer>(), 0.75f);
    // Sits on the same object as the Animation, below the group that is aimed.
    auto* gun = model->addComponent<csGun>();
    gun->Ball_A = ballA;
    gun->Ball_B = ballB;

    shoot->GunGrp = grp;
    shoot->trShotSmoke = muzzle;
    shoot->trMixSmoke = steam;
    // csShoot gets the renderers, while csGun above gets the ball objects themselves.
    shoot->Shoot_Mat = ballA->getComponent<MeshRenderer>();
    shoot->Next_Mat = ballB->getComponent<MeshRenderer>();

    // The previews, right of the gun color beside the moves: what the gun holds now, what
    // comes next and what the two would mix into.
    if (hud) {
        GameObject* group = e.createObject("GunPreview", hud);
        group->transform().setLocalPosition(Vec3(420.f, -470.f, -1.f));
        // Makes the image, a glyph mark at 70 percent of its size and a label centred 18 units
        // below its lower edge. For size 72 at y 10 the label lands at 10 - 36 - 18 = -44.
        auto preview = [&](const std::string& name, const Vec2& pos, float size, const std::string& label) {
            GameObject* img = UiKit::image(e, name, group, pos, Vec2(size), csShoot::Shoot_Color, "hud/ball");
            csGlyphMark::overImage(e, img, Vec2(size * 0.7f));
            UiKit::text(e, name + "_label", group, pos + Vec2(0.f, -size * 0.5f - 18.f), label, 24.f, true, kTrim,
                        Vec2(120.f, 30.f));
            return img->getComponent<UIImage>();
        };
        // The sizes step down from 72 to 56 to 44, so the color in use stands out.
        shoot->preveiwColor = preview("preveiwColor", Vec2(-40.f, 10.f), 72.f, "NOW");
        shoot->preveiw_NextColor = preview("preveiw_NextColor", Vec2(50.f, 10.f), 56.f, "NEXT");
        shoot->preveiw_MixColor = preview("preveiw_MixColor", Vec2(130.f, 10.f), 44.f, "MIX");
    }
    return shoot;
}

}  // namespace quellix
