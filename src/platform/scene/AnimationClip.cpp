/*
 * Stores a clip's keys in order of time and works out the values between them. The builder calls
 * find or make the track for a path and pass the key to insertKey, and lastTime, segment and the
 * sample functions depend on the order it keeps. The interpolating samplers get an index and a
 * fraction from segment, then mix that key with the one after it.
 */
#include "platform/scene/AnimationClip.h"

#include <algorithm>

namespace quellix::platform {

namespace {

template <class T>
float lastTime(const std::vector<Keyframe<T>>& k) {
    return k.empty() ? 0.f : k.back().time;
}

template <class T>
void insertKey(std::vector<Keyframe<T>>& keys, float t, const T& v) {
    // Finds the first key later than t, so a key at t itself sits just before it. With keys at 0,
    // 1 and 2, adding one at 1 stops at 2 and replaces the key before.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe<T>& k) { return x < k.time; });
    // A key at an existing time replaces it, so building a clip twice gives the same clip.
    if (it != keys.begin() && (it - 1)->time == t) {
        (it - 1)->value = v;
        return;
    }
    keys.insert(it, Keyframe<T>{t, v});
}

// Index of the segment holding t and the fraction into it; clamps at both ends.
template <class T>
std::size_t segment(const std::vector<Keyframe<T>>& keys, float t, float& f, bool smooth) {
    f = 0.f;
    if (t <= keys.front().time || keys.size() == 1) return 0;
    if (t >= keys.back().time) {
        // Fraction 1 in the last segment yields the last key's value while index + 1 stays within
        // the list.
        f = 1.f;
        return keys.size() - 2;
    }
    // Here t lies between the first and last key, so the result is neither begin nor end. Keys at
    // 0, 1 and 3 with t = 1.5 give i = 1 and f = 0.25, which smooth eases to 0.15625.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe<T>& k) { return x < k.time; });
    const std::size_t i = static_cast<std::size_t>(it - keys.begin()) - 1;
    const float span = keys[i + 1].time - keys[i].time;
    f = span > 0.f ? (t - keys[i].time) / span : 1.f;
    if (smooth) f = f * f * (3.f - 2.f * f);
    return i;
}

}  // namespace

float AnimationTrack::lastKeyTime() const {
    return std::max({lastTime(position), lastTime(rotation), lastTime(scale), lastTime(color), lastTime(visible)});
}

float AnimationClip::length() const {
    // An explicit 0 counts as set; a negative value means the length comes from the keys.
    if (length_ >= 0.f) return length_;
    float l = 0.f;
    for (const auto& t : tracks) l = std::max(l, t.lastKeyTime());
    return l;
}

AnimationTrack& AnimationClip::track(const std::string& path) {
    for (auto& t : tracks)
        if (t.path == path) return t;
    // Adding a track may move the others in memory, so a reference from an earlier call must not
    // be kept across this one.
    tracks.push_back(AnimationTrack{});
    tracks.back().path = path;
    return tracks.back();
}

AnimationClip& AnimationClip::position(float t, const Vec3& v, const std::string& path) {
    insertKey(track(path).position, t, v);
    return *this;
}
AnimationClip& AnimationClip::rotation(float t, const Quat& v, const std::string& path) {
    insertKey(track(path).rotation, t, v);
    return *this;
}
AnimationClip& AnimationClip::scale(float t, const Vec3& v, const std::string& path) {
    insertKey(track(path).scale, t, v);
    return *this;
}
AnimationClip& AnimationClip::color(float t, const Color& v, const std::string& path) {
    insertKey(track(path).color, t, v);
    return *this;
}
AnimationClip& AnimationClip::visible(float t, bool v, const std::string& path) {
    insertKey(track(path).visible, t, v);
    return *this;
}

Vec3 AnimationClip::sample(const std::vector<Keyframe<Vec3>>& keys, float t, bool smooth) {
    float f;
    const std::size_t i = segment(keys, t, f, smooth);
    // A lone key has no successor, so keys[i + 1] must not be reached.
    if (keys.size() == 1) return keys[0].value;
    return keys[i].value + (keys[i + 1].value - keys[i].value) * f;
}

Quat AnimationClip::sample(const std::vector<Keyframe<Quat>>& keys, float t, bool smooth) {
    float f;
    const std::size_t i = segment(keys, t, f, smooth);
    if (keys.size() == 1) return keys[0].value;
    return glm::slerp(keys[i].value, keys[i + 1].value, f);
}

Color AnimationClip::sample(const std::vector<Keyframe<Color>>& keys, float t, bool smooth) {
    float f;
    const std::size_t i = segment(keys, t, f, smooth);
    if (keys.size() == 1) return keys[0].value;
    return Color::FromVec(keys[i].value.vec() + (keys[i + 1].value.vec() - keys[i].value.vec()) * f);
}

bool AnimationClip::sample(const std::vector<Keyframe<bool>>& keys, float t) {
    // The last key at or before t; before the first key, the first.
    bool v = keys.front().value;
    for (const auto& k : keys) {
        // Relies on the sorted order. A key exactly at t already counts: with true at 0 and false
        // at 1, time 1 gives false.
        if (k.time > t) break;
        v = k.value;
    }
    return v;
}

}  // namespace quellix::platform
