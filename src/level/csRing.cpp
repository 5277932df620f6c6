/*
 * Stands a ring of lights on a track point and puts the lights out as spheres burst nearby. Start
 * fixes position, rotation and colors; after that the sphere-destroyed event drives BallDestroyed,
 * which either breaks the cage or hands a light's index to HitColor. color_list and Lights_geo are
 * parallel lists that lose the same index together. When color_list runs empty the ring raises
 * dDestroyTarget and leaves its removal to the listeners.
 */
#include "level/csRing.h"

#include <algorithm>
#include <cmath>

#include "model/LevelShared.h"
#include "model/_Color.h"
#include "model/events.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderWorld.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

namespace quellix {

namespace {
constexpr int kLights = 5;

void setGlow(const Handle<GameObject>& light, const Color& c) {
    if (!light) return;
    if (auto* r = light->getComponentInChildren<platform::MeshRenderer>()) r->material().setEmission(c);
}
}  // namespace

void csRing::OnEnable() {
    whileEnabled(events::dBall_Destroyed.connect<&csRing::BallDestroyed>(this));
    whileEnabled(LevelShared::dDestroyRings.connect<&csRing::DestroyMe>(this));
}

void csRing::Start() {
    if (Cage_geo) Cage_geo->setActive(InCage);

    if (const curve_path* p = path.get()) {
        const auto& pts = p->points();
        if (pts.empty()) {
            engine().log().write("Ring: its track has no points");
        } else {
            // A place outside the track is logged and pulled to the nearer end: with 10 points, 12
            // becomes 9 and -1 becomes 0. The empty track has to be ruled out first, since
            // std::clamp needs an upper bound that is not below 0.
            if (place < 0 || place >= static_cast<int>(pts.size())) {
                const int clamped = std::clamp(place, 0, static_cast<int>(pts.size()) - 1);
                engine().log().writeParts("Ring place error! ", place, " of ", pts.size(), " points, standing at ",
                                          clamped);
                place = clamped;
            }
            const platform::Vec3 at = pts[static_cast<std::size_t>(place)];
            transform().setPosition(at);
            // The last point has no successor to look at, so a ring there keeps the rotation it
            // came with and skips the turn to the viewer.
            if (place + 1 < static_cast<int>(pts.size())) {
                transform().lookAt(pts[static_cast<std::size_t>(place) + 1]);
                turnToViewer();
            }
        }
    } else {
        engine().log().write("Ring: no track to stand on");
    }

    const Color c = _Color::GetByID(Color_id);
    // Five colors are stored however many light objects exist, so the ring takes five hits even
    // when Lights_geo is shorter.
    color_list.assign(kLights, c);
    for (int i = 0; i < kLights && i < static_cast<int>(Lights_geo.size()); ++i)
        setGlow(Lights_geo[static_cast<std::size_t>(i)], c);
}

void csRing::turnToViewer() {
    const platform::Camera* cam = engine().renderWorld().mainCamera();
    if (!cam) return;
    platform::Vec3 toEye = cam->transform().position() - transform().position();
    // A camera right on the ring gives no direction, and normalizing a zero vector would put NaN
    // into the rotation.
    if (glm::length(toEye) < 1e-3f) return;
    toEye = glm::normalize(toEye);
    // The lights sit on the ring's back face (-z). The ring is the same either way round
    // the track, so it first turns that face toward the viewer...
    platform::Vec3 along = transform().forward();
    if (glm::dot(-along, toEye) < 0.f) along = -along;
    // ...then leans toward them by up to maxTurnToViewer: a ring on a track that crosses
    // the view would otherwise be seen edge-on, its five lights in a line, half of them
    // hidden behind the torus. Within the limit the chain still runs through the hole.
    const platform::Vec3 face = -along;
    // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp. After
    // the flip above, the angle is at most about 90 degrees.
    const float angle = std::acos(std::clamp(glm::dot(face, toEye), -1.f, 1.f));
    // With the limit at 50, an angle of 80 degrees gives a Slerp fraction of 50 / 80 = 0.625; an
    // angle of 30 gives 1, and the lights face the viewer fully.
    const float turn = std::min(angle, glm::radians(maxTurnToViewer));
    const platform::Vec3 seen = angle > 1e-4f ? platform::Slerp(face, toEye, turn / angle) : face;
    transform().setRotation(platform::LookRotation(-seen));
}

void csRing::BallDestroyed(GameObject* _ball, Color _color) {
    if (!_ball) return;
    const float d = glm::distance(_ball->transform().position(), transform().position());
    const csSphere* s = _ball->getComponent<csSphere>();
    const std::string charge = s ? s->inPowerup : std::string();
    // The charged case comes first because its reach is longer and it ignores color. The explosion
    // charge on a caged ring spends itself on the cage and puts out no light; any other charge
    // puts out light 0, even through a cage.
    if (d <= kChargedReach && !charge.empty()) {
        if (charge == "Powerup_Explosion" && InCage) {
            DestroyCage();
            return;
        }
        if (!color_list.empty()) HitColor(0);
        return;
    }
    if (d <= kReach && !InCage) {
        const auto it = std::find(color_list.begin(), color_list.end(), _color);
        if (it != color_list.end()) HitColor(static_cast<int>(it - color_list.begin()));
    }
}

// Puts out light i and closes the gap in both lists, so later indices move down by one. The
// light's position is read before its handle is erased, and a light without an object shows the
// effect at the ring's center.
void csRing::HitColor(int i) {
    if (i < 0 || i >= static_cast<int>(color_list.size())) return;
    const auto at = static_cast<std::size_t>(i);
    const platform::Vec3 where =
        at < Lights_geo.size() && Lights_geo[at] ? Lights_geo[at]->transform().position() : transform().position();
    engine().instantiate("shock", where, platform::kIdentity, &gameObject());
    pulse();
    playClip(engine().random().Range(0, 4));
    color_list.erase(color_list.begin() + i);
    if (at < Lights_geo.size()) {
        setGlow(Lights_geo[at], Color(0.f, 0.f, 0.f, 1.f));
        Lights_geo.erase(Lights_geo.begin() + i);
    }
    if (color_list.empty()) LevelShared::dDestroyTarget.raise(&gameObject(), false);
}

void csRing::DestroyCage() {
    InCage = false;
    if (Cage_geo) Cage_geo->setActive(false);
    pulse();
    engine().instantiate("RingCageBreak", transform().position(), platform::kIdentity, &gameObject());
    playClip(4);
}

void csRing::DestroyMe() { LevelShared::dDestroyTarget.raise(&gameObject(), false); }

// Rewinding first makes a hit that lands during the previous pulse start the animation over.
void csRing::pulse() {
    if (!Ring_geo) return;
    if (auto* a = Ring_geo->getComponent<platform::Animation>()) {
        a->rewind(a->defaultClip);
        a->play();
    }
}

void csRing::playClip(int i) {
    if (!audio || i < 0 || i >= static_cast<int>(Clips.size())) return;
    audio->playClip(Clips[static_cast<std::size_t>(i)]);
}

}  // namespace quellix
