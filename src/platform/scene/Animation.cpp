/*
 * Mixes keyframed clips into the local transform, color and visibility of an object and of the
 * descendants its tracks name. Calls such as play, crossFade and blend decide which states run and
 * what weight they head for, while start resolves the track targets and records their pose.
 * LateUpdate then advances the running states and hands over to apply, which gathers weighted sums
 * per target in mix_ before it writes any of them. The vectors targets and bases run parallel to a
 * clip's tracks, so a state must have gone through start before apply reads it.
 */
#include "platform/scene/Animation.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/UIGraphic.h"

namespace quellix::platform {

namespace {

// The mesh material wins over the UI graphic. An object with neither counts as white, so the rest
// pose has a color to mix with in any case.
Color currentColor(GameObject& o) {
    if (auto* r = o.getComponent<MeshRenderer>()) return r->material().color();
    if (auto* g = o.getComponent<UIGraphic>()) return g->color();
    return Color(1.f, 1.f, 1.f, 1.f);
}

void setColor(GameObject& o, const Color& c) {
    if (auto* r = o.getComponent<MeshRenderer>()) r->material().setColor(c);
    if (auto* g = o.getComponent<UIGraphic>()) g->setColor(c);
}

// Goes through the whole component list instead of taking the first match, so an object with
// several renderers switches as one. Components already in the wanted state are skipped, which
// spares repeated setEnabled calls while a visibility track plays.
void setVisible(GameObject& o, bool v) {
    for (const auto& c : o.components()) {
        if (dynamic_cast<MeshRenderer*>(c.get()) || dynamic_cast<UIGraphic*>(c.get()))
            if (c->enabled() != v) c->setEnabled(v);
    }
}

}  // namespace

// Starting a clip then never allocates (a clip starts again and again in play), and its
// length is known without a walk through its keys.
void Animation::reserveFor(State& s) {
    s.length = s.clip.length();
    s.targets.reserve(s.clip.tracks.size());
    s.bases.reserve(s.clip.tracks.size());
}

// A known name replaces the clip in place and keeps the state's speed, weight and fade. A new name
// may make states_ reallocate, so a pointer obtained from clip() must not be kept across this
// call.
void Animation::addClip(const std::string& name, AnimationClip clip) {
    if (const int i = find(name); i >= 0) {
        State& s = states_[static_cast<std::size_t>(i)];
        s.clip = std::move(clip);
        reserveFor(s);
        // A playing state has to start again, because its targets and bases were resolved for the
        // old clip's tracks and apply indexes them by the new ones.
        if (s.enabled) start(s);
        return;
    }
    State s;
    s.name = name;
    s.clip = std::move(clip);
    reserveFor(s);
    states_.push_back(std::move(s));
    if (defaultClip.empty()) defaultClip = name;
}

const AnimationClip* Animation::clip(const std::string& name) const {
    const int i = find(name);
    return i >= 0 ? &states_[static_cast<std::size_t>(i)].clip : nullptr;
}

float Animation::clipLength(const std::string& name) const {
    const int i = find(name);
    if (i < 0) {
        engine().log().write("Animation on \"" + gameObject().name() + "\" has no clip \"" + name + "\"");
        return 0.f;
    }
    return states_[static_cast<std::size_t>(i)].length;
}

int Animation::find(const std::string& name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Lookup for the calls that act on a state: an unknown name is logged, with action as the verb
// phrase of the sentence, and gives null. Queries such as isPlaying and time go through find
// instead and stay silent.
Animation::State* Animation::state(const std::string& name, const char* action) {
    const int i = find(name);
    if (i < 0) {
        engine().log().write(std::string("Animation on \"") + gameObject().name() + "\" cannot " + action +
                             " clip \"" + name + "\": no such clip");
        return nullptr;
    }
    return &states_[static_cast<std::size_t>(i)];
}

// Leaves weight, fade and speed alone. Callers therefore set the weight themselves, and a speed
// set once lasts over later starts.
void Animation::start(State& s) {
    s.enabled = true;
    s.fresh = true;
    s.time = 0.f;
    // Counts up across all clips of the component, so a lower order means an earlier start. That
    // is how apply picks the rest pose.
    s.order = ++starts_;
    s.targets.resize(s.clip.tracks.size());
    s.bases.resize(s.clip.tracks.size());
    for (std::size_t i = 0; i < s.clip.tracks.size(); ++i) {
        const std::string& path = s.clip.tracks[i].path;
        GameObject* target = path.empty() ? &gameObject() : gameObject().find(path);
        if (!target) {
            engine().log().write("Animation clip \"" + s.name + "\" on \"" + gameObject().name() +
                                 "\" animates \"" + path + "\", which does not exist");
        }
        // A missing target is stored as null to keep the index in step with the tracks, and apply
        // passes over it.
        s.targets[i] = target;
        if (target) {
            // This is the pose of the moment, which may itself be the work of other clips. Partial
            // weights mix back towards it.
            Base& b = s.bases[i];
            b.position = target->transform().localPosition();
            b.rotation = target->transform().localRotation();
            b.scale = target->transform().localScale();
            b.color = currentColor(*target);
        }
    }
}

bool Animation::play() {
    if (defaultClip.empty()) return false;
    return play(defaultClip);
}

bool Animation::play(const std::string& name) {
    State* s = state(name, "play");
    if (!s) return false;
    for (State& o : states_)
        if (&o != s) {
            o.enabled = false;
            o.weight = 0.f;
        }
    // A clip that is already running keeps its time, but the lines below still cancel its fade and
    // give it full weight at once.
    if (!s->enabled) start(*s);
    s->weight = s->targetWeight = 1.f;
    s->fadeRate = 0.f;
    s->stopAtZero = false;
    return true;
}

bool Animation::crossFade(const std::string& name, float fadeLength) {
    // A length of zero would be a division by zero further down, so it becomes a hard switch.
    if (fadeLength <= 0.f) return play(name);
    State* s = state(name, "cross-fade to");
    if (!s) return false;
    // A clip caught while fading out is not restarted: it turns round from its present time and
    // weight.
    if (!s->enabled) {
        start(*s);
        s->weight = 0.f;
    }
    s->targetWeight = 1.f;
    // Rates are scaled to the distance left, so rising and falling clips arrive together. With
    // fadeLength 0.5, a clip at weight 0.2 rises by 0.8 / 0.5 = 1.6 per second and one at weight 1
    // falls by 2 per second.
    s->fadeRate = std::fabs(1.f - s->weight) / fadeLength;
    s->stopAtZero = false;
    for (State& o : states_)
        if (&o != s && o.enabled) {
            o.targetWeight = 0.f;
            o.fadeRate = o.weight / fadeLength;
            o.stopAtZero = true;
            // A rate of zero means the weight is already 0, so there is nothing to fade and the
            // clip stops now.
            if (o.fadeRate == 0.f) o.enabled = false;
        }
    return true;
}

bool Animation::blend(const std::string& name, float targetWeight, float fadeLength) {
    State* s = state(name, "blend");
    if (!s) return false;
    // There is a lower bound but no upper one: a weight of 3 beside a weight of 1 takes three
    // quarters of the average.
    targetWeight = std::max(0.f, targetWeight);
    if (!s->enabled) {
        // Fading out a clip that is not playing needs no start, yet it succeeds because the name
        // is known.
        if (targetWeight <= 0.f) return true;
        start(*s);
        s->weight = 0.f;
    }
    s->targetWeight = targetWeight;
    // Lets advance end the clip when its fade reaches 0. Otherwise it would stay enabled without
    // any effect, and isPlaying would remain true.
    s->stopAtZero = targetWeight <= 0.f;
    if (fadeLength <= 0.f) {
        s->weight = targetWeight;
        s->fadeRate = 0.f;
        if (s->stopAtZero) s->enabled = false;
    } else {
        s->fadeRate = std::fabs(targetWeight - s->weight) / fadeLength;
    }
    return true;
}

void Animation::rewind(const std::string& name) {
    if (State* s = state(name, "rewind")) s->time = 0.f;
}

// The objects keep the pose last applied, as nothing is put back to the recorded bases.
void Animation::stop() {
    for (State& s : states_) {
        s.enabled = false;
        s.weight = 0.f;
    }
}

void Animation::stop(const std::string& name) {
    if (State* s = state(name, "stop")) {
        s->enabled = false;
        s->weight = 0.f;
    }
}

bool Animation::isPlaying() const {
    for (const State& s : states_)
        if (s.enabled) return true;
    return false;
}

bool Animation::isPlaying(const std::string& name) const {
    const int i = find(name);
    return i >= 0 && states_[static_cast<std::size_t>(i)].enabled;
}

float Animation::time(const std::string& name) const {
    const int i = find(name);
    return i >= 0 ? states_[static_cast<std::size_t>(i)].time : 0.f;
}

void Animation::setTime(const std::string& name, float t) {
    if (State* s = state(name, "set the time of")) s->time = std::max(0.f, t);
}

float Animation::weight(const std::string& name) const {
    const int i = find(name);
    return i >= 0 && states_[static_cast<std::size_t>(i)].enabled ? states_[static_cast<std::size_t>(i)].weight : 0.f;
}

void Animation::setSpeed(const std::string& name, float speed) {
    // Zero freezes the clip at its present time. A negative speed runs it backwards to time 0,
    // where advance holds it.
    if (State* s = state(name, "set the speed of")) s->speed = speed;
}

// --- frame ----------------------------------------------------------------------------

void Animation::Start() {
    started_ = true;
    if (playAutomatically && !isPlaying()) play();
}

void Animation::OnEnable() {
    // Does nothing until Start has run. Start makes the first automatic play itself, so clips can
    // still be added between the two.
    if (started_ && playAutomatically && !isPlaying()) play();
}

void Animation::LateUpdate() {
    const float dt = engine().time().frameDeltaTime();
    for (State& s : states_)
        if (s.enabled) advance(s, dt);
    // The average needs this frame's weights of all clips, so it has to wait until the loop above
    // has finished.
    apply();
    // Once clips that reached their end were applied at their last frame just now.
    for (State& s : states_)
        // A hair of tolerance, so frame times that add up to the length in decimal
        // (0.1 + 0.1 + ...) end the clip when they should despite float rounding.
        if (s.enabled && modeOf(s) == WrapMode::Once && s.time >= s.length - 1e-5f) {
            s.enabled = false;
            s.weight = 0.f;
        }
}

WrapMode Animation::modeOf(const State& s) const {
    // The clip's own mode comes first, then the component's, then Once, so callers never see
    // Default.
    return s.clip.wrapMode == WrapMode::Default ? (wrapMode == WrapMode::Default ? WrapMode::Once : wrapMode)
                                                : s.clip.wrapMode;
}

void Animation::advance(State& s, float dt) {
    // A clip's time starts moving the frame after it started; its fade moves at once,
    // in step with the fades of the clips it replaces, so the weights always add up.
    if (s.fresh) s.fresh = false;
    else s.time = std::max(0.f, s.time + dt * s.speed);
    if (s.fadeRate > 0.f) {
        s.weight = MoveTowards(s.weight, s.targetWeight, s.fadeRate * dt);
        // The fade ends on exact equality, so the last step has to land on the target weight
        // itself.
        if (s.weight == s.targetWeight) s.fadeRate = 0.f;
    }
    if (s.stopAtZero && s.weight <= 0.f) {
        s.enabled = false;
        s.weight = 0.f;
    }
}

float Animation::wrappedTime(const State& s) const {
    const float len = s.length;
    // Keeps the fmod calls below from dividing by zero for a clip without length.
    if (len <= 0.f) return 0.f;
    switch (modeOf(s)) {
        case WrapMode::Loop: return std::fmod(s.time, len);
        case WrapMode::PingPong: {
            // A round trip takes twice the length. With a length of 2, time 3 gives 4 - 3 = 1 on
            // the way back, and time 5 wraps to 1 on the way forward.
            const float p = std::fmod(s.time, 2.f * len);
            return p > len ? 2.f * len - p : p;
        }
        // Once and ClampForever both hold the last frame here; the difference is made in
        // LateUpdate, which stops the former.
        default: return std::min(s.time, len);
    }
}

void Animation::sample() { apply(); }

void Animation::apply() {
    mix_.clear();
    for (const State& s : states_) {
        if (!s.enabled || s.weight <= 0.f) continue;
        const float t = wrappedTime(s);
        const float w = s.weight;
        for (std::size_t i = 0; i < s.clip.tracks.size(); ++i) {
            GameObject* target = s.targets[i].get();
            if (!target) continue;
            const AnimationTrack& tr = s.clip.tracks[i];
            // Tracks that reach the same object, from several clips or by different paths, share
            // one Mix. Their values are averaged instead of the last one overwriting the rest.
            Mix* m = nullptr;
            for (Mix& x : mix_)
                if (x.target == target) m = &x;
            if (!m) {
                mix_.push_back(Mix{});
                m = &mix_.back();
                m->target = target;
            }
            if (!m->base || s.order < m->baseOrder) {
                m->base = &s.bases[i];
                m->baseOrder = s.order;
            }
            if (!tr.position.empty()) {
                m->position += AnimationClip::sample(tr.position, t, s.clip.smooth) * w;
                m->wPosition += w;
            }
            if (!tr.scale.empty()) {
                m->scale += AnimationClip::sample(tr.scale, t, s.clip.smooth) * w;
                m->wScale += w;
            }
            if (!tr.rotation.empty()) {
                Quat q = AnimationClip::sample(tr.rotation, t, s.clip.smooth);
                Vec4 v(q.x, q.y, q.z, q.w);
                // Quaternions q and -q are the same turn; keep the sum on one side.
                if (m->wRotation > 0.f && glm::dot(m->rotation, v) < 0.f) v = -v;
                m->rotation += v * w;
                m->wRotation += w;
            }
            if (!tr.color.empty()) {
                m->color += AnimationClip::sample(tr.color, t, s.clip.smooth).vec() * w;
                m->wColor += w;
            }
            // Visibility cannot be averaged, so the heaviest clip decides, and at equal weights
            // the earlier one in states_ keeps its say. The initial -1 of wVisible marks a target
            // without such a track.
            if (!tr.visible.empty() && w > m->wVisible) {
                m->visible = AnimationClip::sample(tr.visible, t);
                m->wVisible = w;
            }
        }
    }
    for (const Mix& m : mix_) {
        Transform& tf = m.target->transform();
        // A weight of zero means that no playing track holds this property, so whatever game code
        // has set is left alone.
        if (m.wPosition > 0.f) {
            Vec3 v = m.position / m.wPosition;
            // Two clips at weight 0.25 with x = 4 and x = 8 sum to 3, and 3 / 0.5 = 6 is their
            // average. From a base of x = 2 the result is then halfway, at 4.
            if (m.wPosition < 1.f) v = Lerp(m.base->position, v, m.wPosition);
            tf.setLocalPosition(v);
        }
        if (m.wScale > 0.f) {
            Vec3 v = m.scale / m.wScale;
            if (m.wScale < 1.f) v = Lerp(m.base->scale, v, m.wScale);
            tf.setLocalScale(v);
        }
        if (m.wRotation > 0.f) {
            const Vec4 r = m.rotation / m.wRotation;
            // The sum of several unit quaternions is usually shorter than 1 and must be normalized
            // to be a rotation again. The Quat constructor takes w first, unlike the Vec4 used for
            // the sum.
            Quat q = glm::normalize(Quat(r.w, r.x, r.y, r.z));
            if (m.wRotation < 1.f) q = glm::slerp(m.base->rotation, q, m.wRotation);
            tf.setLocalRotation(q);
        }
        if (m.wColor > 0.f) {
            Vec4 c = m.color / m.wColor;
            if (m.wColor < 1.f) c = Lerp(m.base->color.vec(), c, m.wColor);
            setColor(*m.target, Color::FromVec(c));
        }
        if (m.wVisible >= 0.f) setVisible(*m.target, m.visible);
    }
}

}  // namespace quellix::platform
