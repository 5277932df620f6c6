#pragma once
// An enemy cage that closes around one sphere of the chain and protects it: a run that
// contains the caged sphere spends itself on the cage. A plain cage breaks at the first
// such hit; a toggling cage first opens and breaks at the second.
//
// It lives in the track layer because the chain's destruction calls into it (CageHit,
// OpenCage, CageDestroy) and the track cannot reach the level layer.
//
// The level makes a cage far ahead and sets its kind; in Start it picks a sphere of the
// chain (never the first or the last), or gives up when there is no such sphere or it
// is caged already. Every frame, after everything else has moved (LateUpdate), it flies
// straight at its sphere and, once there, sits on it and marks it caged; the first
// arrival closes it. It goes when its sphere goes.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix::platform {
class AudioSource;
}

namespace quellix {

using platform::GameObject;
using platform::Handle;

class csEnemyCage : public platform::Component {
public:
    bool Cage = false;        // plain cage
    bool ToggleCage = false;  // toggling cage
    bool Cage_open = true;    // open when made; false once it has closed on its sphere
    Handle<GameObject> target;
    Handle<GameObject> Cage_geo, ToggleCage_geo;  // bodies, with the clips "close" and "open"
    Handle<platform::AudioSource> Cage_open_audio, Cage_close_audio;
    float dist = 0.f;

    static constexpr float kSpeed = 100.f;  // units per second towards its sphere
    static constexpr float kContact = 1.f;  // closer than this it sits on the sphere

    void CloseCage();
    void OpenCage();
    // A hit that a closed toggling cage takes before it opens.
    void CageHit();
    // The cage breaks; the caller removes its object.
    void CageDestroy();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    static void playClip(const Handle<GameObject>& body, const char* clip);
    static void stopSound(const Handle<platform::AudioSource>& s);
    static void playSound(const Handle<platform::AudioSource>& s);

    bool contactLock = false;  // it has closed once
};

}  // namespace quellix
