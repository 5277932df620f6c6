#pragma once
// A sign of life while the next scene is built: a turning ring with a word under it,
// shown over the fade screen as soon as a scene change is asked for, and again on the
// new scene's first frames until its fade from black has mostly cleared.
//
// Building a scene holds the game still for a moment and the first frames after it are
// slow; without the sign that time is plain black. The scene manager holds a load back a
// frame (SceneManager::holdFrames), so the sign is on screen before the game stands
// still. The sign stands in the world where the player looks when it comes up, facing
// them, rather than riding on the view: in the headset it stays put as the head turns,
// also in the last picture the headset keeps showing while the game builds.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix {

class csLoadingSign : public platform::Component {
public:
    platform::Handle<platform::GameObject> sign;  // the overlay panel, hidden while not loading
    platform::Handle<platform::GameObject> ring;  // turns about its facing axis
    float distance = 8.f;            // ahead of the eyes, in world units
    float arrivalSeconds = 0.4f;     // shown this long when the scene starts
    float degreesPerSecond = 300.f;

    // Puts the sign up where the player looks now.
    void showNow();
    bool showing() const;

    void onLoadRequested(const std::string& scene, int buildIndex);

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    float arrivalLeft_ = 0.f;
    bool loading_ = false;  // put up for a load this scene asked for: stays until the scene goes
};

}  // namespace quellix
