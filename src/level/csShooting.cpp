/*
 * Launches spheres on a timer and resolves batches of hit flying spheres. Events switch launching
 * on and off through InitSpheres, and Update stops it for good once the shared hit count reaches
 * the goal. Separately, csSphereShooting fills destroy_list and then calls DestroyBall, which
 * strips shells or destroys spheres, raises the score and empties the list for the next batch.
 */
#include "level/csShooting.h"

#include <algorithm>

#include "level/csSphereShooting.h"
#include "platform/core/Engine.h"
#include "track/csSphere.h"

namespace quellix {

using platform::Vec3;

void csShooting::Awake() {
    // The children are taken once, so a spawn point added later is not used.
    for (GameObject* c : gameObject().children()) origin_list.emplace_back(c);
    // A new shooting level counts from nothing, retries included.
    ShootedSpheres = 0;
    // Room for the batches of a busy level, so resolving one never allocates.
    shooted_spheres.reserve(64);
    destroy_list.reserve(64);
}

void csShooting::OnEnable() {
    whileEnabled(LevelShared::dStartLevel.connect<&csShooting::actStartLevel>(this));
    whileEnabled(LevelShared::dDestroyedDefance.connect<&csShooting::actDestroyedDefance>(this));
}

void csShooting::actStartLevel() { InitSpheres = true; }

void csShooting::actDestroyedDefance() { InitSpheres = false; }

void csShooting::Update() {
    if (InitSpheres && !LevelComplete) actShooting();
    if (ShootedSpheres >= kGoal && !LevelComplete) LevelComplete = true;
}

// The timer restarts from zero and drops any overshoot, so a long frame launches one sphere and
// not several: with an interval of 0.5 and frames of 0.2, a launch comes every 0.6 seconds.
void csShooting::actShooting() {
    _time += engine().time().deltaTime();
    if (_time < _interval) return;
    _time = 0.f;
    if (origin_list.empty()) return;
    auto& rnd = engine().random();
    const int k = rnd.Range(0, static_cast<int>(origin_list.size()));
    const GameObject* origin = origin_list[static_cast<std::size_t>(k)].get();
    if (!origin) return;
    Vec3 at = origin->transform().position();
    at.x += rnd.Range(-2.5f, 2.5f);
    at.y += rnd.Range(-2.5f, 2.5f);
    GameObject* o = engine().instantiate("Sphere", at);
    if (!o) return;
    csSphere* s = o->getComponent<csSphere>();
    if (!s) {
        engine().log().write("Sphere template has no csSphere");
        engine().destroy(o);
        return;
    }
    s->shooting_sphere = true;
    // It flies in plain view from its launch: there is no track for it to appear on.
    s->isApeared = true;
    // The upper bound is exclusive, as in the index draw above, so this gives color ids 1 to 3.
    inst_color = rnd.Range(1, 4);
    s->SelectColor(inst_color);
}

// Drops handles whose sphere is gone along with s, which keeps the list from filling up with dead
// entries.
void csShooting::removeShooted(const csSphereShooting* s) {
    shooted_spheres.erase(std::remove_if(shooted_spheres.begin(), shooted_spheres.end(),
                                         [s](const Handle<csSphereShooting>& h) { return !h || h.get() == s; }),
                          shooted_spheres.end());
}

void csShooting::DestroyBall() {
    int total = 0;
    int burst = 0;
    csSphereShooting* last = nullptr;
    // Taken before anything resolves, so shelled spheres count toward the bonus threshold but not
    // its amount. Three hits with one shelled sphere score 10 + 10 and a bonus of 20; two bare
    // spheros score 10 + 10 and no bonus.
    const std::size_t batch = destroy_list.size();
    for (const auto& h : destroy_list) {
        csSphereShooting* s = h.get();
        if (!s) continue;
        // A shell takes the hit instead of the sphere, one layer per batch.
        if (s->soap_shell) {
            s->soap_ShellExplosion();
            continue;
        }
        if (s->wood_shell) {
            s->wood_ShellExplosion();
            continue;
        }
        if (s->metal_shell) {
            s->metal_ShellExplosion();
            continue;
        }
        s->ColorExplode();
        removeShooted(s);
        engine().destroy(&s->gameObject());
        total += 10;
        ++burst;
        last = s;
        LevelShared::dAddScore.raise(10, LevelShared::kBallPoint, &s->transform());
    }
    destroy_list.clear();
    // last was already passed to destroy, so this relies on the object staying readable until the
    // call is over.
    if (batch > 2 && burst > 0 && last)
        LevelShared::dAddScore.raise(total, LevelShared::kBonusPoint, &last->transform());
}

}  // namespace quellix
