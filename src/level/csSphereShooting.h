#pragma once
// A flying sphere of the shooting level that can wear protective shells (soap, wood,
// metal). It flies at the main camera, pulses its glow, grows in when it passes the
// launch portal, and is resolved in batches by its spawner (csShooting::DestroyBall): a
// shell takes a hit instead of the sphere. No operation of the level makes one; a level
// scene or template places it with `shooting` set and calls its operations.
//
// Timing: flight, glow and growth run in Update; trigger contacts ("portal", "end")
// arrive after the physics step.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix::platform {
class Rigidbody;
class MeshRenderer;
class SphereCollider;
}  // namespace quellix::platform

namespace quellix {

using platform::Color;
using platform::GameObject;
using platform::Handle;

class csShooting;

class csSphereShooting : public platform::Component {
public:
    Handle<platform::Rigidbody> RB;
    Color ball_color{1.f, 1.f, 1.f, 1.f};
    float radius = 0.f;
    float speed = 1.f;  // fraction of the remaining way per second
    Handle<GameObject> PortalInstance;
    platform::Vec3 target{0.f};
    Handle<csShooting> shooting;
    Handle<platform::MeshRenderer> mrndSphere;
    Handle<GameObject> geoSphere;
    float sphere_scale = 0.f, target_sphere_scale = 0.f;
    float emission = 0.f, t_emision = 1.f;
    int state = 0;  // glow pulse: 0 rising, 1 falling
    bool useEmision = true;
    float dist = 0.f;
    std::string PP_Explosion;
    bool destroy_init = false;
    bool isApeared = false;
    std::string shell_template;
    Handle<GameObject> shell_instance;
    bool soap_shell = false, wood_shell = false, metal_shell = false;

    void PickColor(int range);
    void HitColor(GameObject* sphere, Color hitColor, const std::string& powerup);
    void ColorExplode();
    void Disapear();
    void Destroy();
    void Apear();
    void Add_Soap_Shell();
    void Add_Wood_Shell();
    void Add_Metal_Shell();
    void Add_Shell(const std::string& shell_type);
    void soap_ShellExplosion();
    void wood_ShellExplosion();
    void metal_ShellExplosion();

    void dClick(GameObject* _clicked, Color _color, const std::string& PowerupOn);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    void appendToBatch(csSphereShooting* s);
    void shellOff(bool& flag);

    platform::SphereCollider* collider_ = nullptr;
};

}  // namespace quellix
