#pragma once
// Plays named AnimationClips on its object (and the descendants the clips' tracks name).
//
// Timing: the component advances and applies its clips in its own LateUpdate, after the
// frame's Update and routines, so game code that moves an object in Update is overridden
// by a playing clip that animates the same property. A clip started during frame F is
// applied at its time 0 in F's LateUpdate and advances by the frame time in every later
// frame. A Once clip whose time reaches its length is applied at exactly its length and
// stops in that LateUpdate, so from the next frame on isPlaying(name) is false. Fades
// (crossFade, blend) move by the frame time in every LateUpdate, the first included.
// Works the same headless: game logic may wait on isPlaying and clipLength.
//
// play(name) stops every other clip and gives this one full weight; a clip that is already
// playing is not rewound (use rewind). crossFade(name, s) fades this clip in to weight 1
// and all others out to 0 over s seconds; a clip that fades to 0 stops. blend(name, w, s)
// fades only this clip's weight towards w. Where several clips animate one property, the
// value is their weighted average; when the weights add up to less than 1 the rest of
// the weight keeps the pose the object had when the earliest of those clips started.
// With playAutomatically the default clip plays when the component starts (and whenever
// it is enabled again). Unknown clip names are a log line and change nothing.
#include <string>
#include <vector>

#include "platform/scene/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace quellix::platform {

class GameObject;

class Animation : public Component {
public:
    void addClip(const std::string& name, AnimationClip clip);
    bool hasClip(const std::string& name) const { return find(name) >= 0; }
    const AnimationClip* clip(const std::string& name) const;
    // Seconds; 0 (and a log line) for an unknown clip.
    float clipLength(const std::string& name) const;
    int clipCount() const { return static_cast<int>(states_.size()); }

    std::string defaultClip;          // the first clip added, unless set
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Once;  // for clips whose own mode is Default

    bool play();                      // the default clip
    bool play(const std::string& name);
    bool crossFade(const std::string& name, float fadeLength = 0.3f);
    bool blend(const std::string& name, float targetWeight = 1.f, float fadeLength = 0.3f);
    void rewind(const std::string& name);
    void stop();
    void stop(const std::string& name);

    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;
    float time(const std::string& name) const;  // seconds into the clip (unwrapped)
    void setTime(const std::string& name, float t);
    float weight(const std::string& name) const;
    void setSpeed(const std::string& name, float speed);

    // Applies the playing clips at their current times now, without advancing them
    // (for a pose needed before the next LateUpdate).
    void sample();

protected:
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Base {
        Vec3 position{0.f}, scale{1.f};
        Quat rotation{1.f, 0.f, 0.f, 0.f};
        Color color;
    };
    struct State {
        std::string name;
        AnimationClip clip;
        float length = 0.f;   // the clip's, worked out when it was added
        bool enabled = false;
        bool fresh = false;   // started this frame: not advanced until the next one
        float time = 0.f;
        float speed = 1.f;
        float weight = 0.f;
        float targetWeight = 0.f;
        float fadeRate = 0.f;  // weight per second towards targetWeight; 0 = no fade
        bool stopAtZero = false;
        long long order = 0;   // when it started, for the rest pose of partial weights
        std::vector<Handle<GameObject>> targets;  // one per track
        std::vector<Base> bases;
    };
    struct Mix {
        GameObject* target = nullptr;
        float wPosition = 0.f, wRotation = 0.f, wScale = 0.f, wColor = 0.f, wVisible = -1.f;
        Vec3 position{0.f}, scale{0.f};
        Vec4 rotation{0.f}, color{0.f};
        bool visible = true;
        const Base* base = nullptr;
        long long baseOrder = 0;
    };

    int find(const std::string& name) const;
    State* state(const std::string& name, const char* action);
    void start(State& s);
    static void reserveFor(State& s);
    void advance(State& s, float dt);
    float wrappedTime(const State& s) const;
    WrapMode modeOf(const State& s) const;
    void apply();

    std::vector<State> states_;
    std::vector<Mix> mix_;  // scratch, kept between frames
    long long starts_ = 0;
    bool started_ = false;
};

}  // namespace quellix::platform
