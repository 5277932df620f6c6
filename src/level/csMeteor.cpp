/*
 * Awake picks the target once, LateUpdate chases it, and strike deals the hits and destroys the
 * meteor. If Awake finds no target, the first LateUpdate removes the meteor.
 */
#include "level/csMeteor.h"

#include "platform/core/Engine.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

namespace quellix {

using platform::Vec3;

void csMeteor::Awake() {
    const std::vector<GameObject*> balls = engine().findAllByTag("ball");
    const int count = static_cast<int>(balls.size());
    if (count < 2) return;
    // The integer Range leaves out its upper bound: with five balls it draws 1, 2 or 3.
    target = balls[static_cast<std::size_t>(engine().random().Range(1, count - 1))];
    const csSphere* s = target->getComponent<csSphere>();
    if (s && s->inCage) engine().destroy(&gameObject());
}

void csMeteor::LateUpdate() {
    GameObject* t = target.get();
    if (!t || t->destroyPending()) {
        engine().destroy(&gameObject());
        return;
    }
    const Vec3 to = t->transform().position();
    dist = glm::distance(transform().position(), to);
    // Arrival is tested before the move, so a meteor that comes within 1 unit in this frame
    // strikes in the next.
    if (dist >= 1.f) {
        transform().setPosition(platform::MoveTowards(transform().position(), to, kSpeed * engine().time().deltaTime()));
        if (glm::distance(transform().position(), to) > 1e-4f) transform().lookAt(to);
        return;
    }
    strike();
}

void csMeteor::strike() {
    csSphere* s = target->getComponent<csSphere>();
    if (s) {
        // The neighbours as the chain stands before the hit; the hit may take them out of it.
        Handle<csSphere> back, front;
        if (const curve_path* p = s->path.get(); p && s->inTrack()) {
            const auto& list = p->Sphere_List;
            const int i = s->index;
            const int n = static_cast<int>(list.size());
            // The stored index is trusted only if the list really holds this sphere at that place;
            // otherwise no neighbours are hit.
            if (i >= 0 && i < n && list[static_cast<std::size_t>(i)] == s) {
                if (i - 1 >= 0) back = list[static_cast<std::size_t>(i - 1)];
                if (i + 1 < n) front = list[static_cast<std::size_t>(i + 1)];
            }
        }
        s->HitColor(&s->gameObject(), s->ball_color);
        const platform::Color c = s->ball_color;
        // The neighbours are held by handle and looked up again just before their hit, since an
        // earlier hit may have removed them.
        for (const Handle<csSphere>& h : {back, front})
            if (csSphere* nb = h.get()) nb->HitColor(&nb->gameObject(), c);
    }
    MeteorHit();
    engine().destroy(&gameObject());
}

void csMeteor::MeteorHit() { engine().instantiate("audio_cage_hit", transform().position()); }

}  // namespace quellix
