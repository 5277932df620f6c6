#pragma once
// A named animation's data: keyframed tracks of local position, rotation, scale, color
// and visibility, each on the animated object or on a descendant named by path. Values
// between keys are interpolated linearly (rotations by slerp; `smooth` eases each
// segment); visibility steps. Before the first key a track holds its first value, after
// the last key its last.
//
// Clips are content: their lengths are read by the game (Animation::clipLength), so a
// clip's length is its explicit length when set, otherwise its last key's time.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"

namespace quellix::platform {

enum class WrapMode {
    Default,       // the Animation component's wrap mode
    Once,          // plays to the end, then stops (isPlaying turns false)
    Loop,          // repeats from the start
    PingPong,      // forwards, backwards, forwards, ...
    ClampForever,  // holds the last frame and keeps playing until stopped
};

template <class T>
struct Keyframe {
    float time = 0.f;
    T value{};
};

struct AnimationTrack {
    std::string path;  // "" = the animated object itself, else a descendant "a/b"
    std::vector<Keyframe<Vec3>> position;
    std::vector<Keyframe<Quat>> rotation;
    std::vector<Keyframe<Vec3>> scale;
    std::vector<Keyframe<Color>> color;  // the renderer material's "_Color" or the UI graphic's color
    std::vector<Keyframe<bool>> visible; // enables or disables the object's renderers / UI graphics

    float lastKeyTime() const;
};

class AnimationClip {
public:
    AnimationClip() = default;
    explicit AnimationClip(WrapMode w) : wrapMode(w) {}

    WrapMode wrapMode = WrapMode::Default;
    bool smooth = false;
    std::vector<AnimationTrack> tracks;

    float length() const;
    void setLength(float seconds) { length_ = seconds; }

    // The track for a path, made when absent.
    AnimationTrack& track(const std::string& path = "");
    // Builders: keys may be added in any order; they are kept sorted by time.
    AnimationClip& position(float t, const Vec3& v, const std::string& path = "");
    AnimationClip& rotation(float t, const Quat& v, const std::string& path = "");
    AnimationClip& scale(float t, const Vec3& v, const std::string& path = "");
    AnimationClip& scale(float t, float uniform, const std::string& path = "") { return scale(t, Vec3(uniform), path); }
    AnimationClip& color(float t, const Color& v, const std::string& path = "");
    AnimationClip& visible(float t, bool v, const std::string& path = "");

    // Interpolated values of a key list at time t (keys must not be empty).
    static Vec3 sample(const std::vector<Keyframe<Vec3>>& keys, float t, bool smooth);
    static Quat sample(const std::vector<Keyframe<Quat>>& keys, float t, bool smooth);
    static Color sample(const std::vector<Keyframe<Color>>& keys, float t, bool smooth);
    static bool sample(const std::vector<Keyframe<bool>>& keys, float t);

private:
    float length_ = -1.f;
};

}  // namespace quellix::platform
