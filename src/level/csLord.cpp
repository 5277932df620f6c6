/*
 * Routines decide what the Lord does and when, while FixedUpdate flies it to the rout_target they
 * set through actRoute. Arive starts the entrance, which ends by starting the level; from then on
 * FixedUpdate launches crt_Rout whenever route_state is 0 and the timer has run out. Win and Lose
 * stop whatever is running before they start their own routine. The voices go through playLine,
 * which reuses the sound objects kept in lines_.
 */
#include "level/csLord.h"

#include "effects/csAudioWave.h"
#include "effects/csAutoDestroy.h"
#include "level/LevelManager.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SoundBank.h"

namespace quellix {

using platform::Animation;

namespace {
// Clip and sound are paired by position: crt_Rout draws one index for both tables. A new taunt
// needs an entry in each, and the bound of that draw has to grow with them.
const char* const kTauntClips[] = {"faster_faster", "destry_him", "atack", "aaaarrr"};
const char* const kTauntSounds[] = {"audio_Faster_Faster", "audio_Destroy_Him", "audio_Atack", "audio_Arrr"};
}  // namespace

// Lines said before are played again on the object made the first time: the Lord taunts
// every few seconds for a whole level.
GameObject* csLord::findLine(std::string_view name) const {
    // An entry whose handle is empty is passed over, so the line is made again and the newer entry
    // answers from then on.
    for (const auto& [said, line] : lines_)
        if (said == name && line) return line.get();
    return nullptr;
}

GameObject* csLord::makeLine(std::string_view name) {
    GameObject* o = engine().instantiate(std::string(name));
    if (!o) return nullptr;
    // Only an object with csAutoDestroy is marked and remembered; one without it is made anew each
    // time its line is played.
    if (auto* keep = o->getComponent<csAutoDestroy>()) {
        keep->keepForReplay = true;
        lines_.emplace_back(std::string(name), Handle<GameObject>(o));
    }
    return o;
}

void csLord::prepareLine(std::string_view name) {
    if (findLine(name)) return;
    // Made silent and hidden: a source falls silent when disabled, before any voice starts.
    if (GameObject* o = makeLine(name)) o->setActive(false);
}

// A new object and a hidden one get no play() call: they rely on the source starting as its object
// becomes active. One that is still active from the last time has to be restarted by hand.
float csLord::playLine(std::string_view name) {
    GameObject* o = findLine(name);
    if (!o) {
        o = makeLine(name);
        if (!o) return 0.f;
    } else if (o->activeSelf()) {
        if (auto* src = o->getComponentInChildren<platform::AudioSource>()) src->play();
    } else {
        o->setActive(true);
    }
    auto* src = o->getComponentInChildren<platform::AudioSource>();
    if (!src) return 0.f;
    if (auto* glow = voice_glow.get()) glow->audioSource = src;
    if (const platform::SoundClip* c = engine().sounds().clip(src->clip)) return c->length();
    return 0.f;
}

float csLord::clipLength(const std::string& clip) const {
    if (!Lord_geo) return 0.f;
    if (auto* a = Lord_geo->getComponent<Animation>()) return a->clipLength(clip);
    return 0.f;
}

// The voice's length is dropped here, because the callers time themselves by the body clip through
// clipLength.
void csLord::speak(const std::string& clip, const std::string& sound) {
    if (Lord_geo)
        if (auto* a = Lord_geo->getComponent<Animation>()) a->crossFade(clip, 0.5f);
    playLine(sound);
}

void csLord::Arive(int take) {
    if (take == 1) {
        lord_anm = "hello_homan";
        lord_audio = "audio_hello_homan";
    } else {
        lord_anm = "universe_will_be_mine";
        lord_audio = "audio_Universe_Will_Be_Mine";
    }
    take_length = clipLength(lord_anm);
    engine().log().writeParts(take_length);
    // The taunts are said again and again; their objects are made now, before play.
    for (const char* taunt : kTauntSounds) prepareLine(taunt);
    startRoutine(crt_Arivet());
}

platform::Routine csLord::crt_Arivet() {
    co_await platform::wait(1.f);
    actRoute(0);
    if (Lord_geo) Lord_geo->setActive(true);
    speak(lord_anm, lord_audio);
    // The gate opens one second before the clip ends: with a 6 second clip that is 5 seconds after
    // the Lord begins to speak.
    co_await platform::wait(take_length - 1.f);
    if (!LevelShared::dOpenPortalGate.empty()) LevelShared::dOpenPortalGate.raise();
    if (LevelManager* lm = LevelManager::instance.get())
        if (lm->MainPortal_obj) lm->MainPortal_obj->setActive(true);
    // Far above routeChange_interval, so the first route change comes as soon as the level flags
    // allow it and not 9 seconds later.
    routeChange_time = 999.f;
    LevelManager::StartLevel();
}

void csLord::actRoute(int index) {
    HaveRoute = true;
    atPlace = false;
    // Cleared first, so an index outside the list leaves no target, and FixedUpdate then does not
    // steer at all.
    rout_target.reset();
    if (LevelManager* lm = LevelManager::instance.get())
        if (index >= 0 && index < static_cast<int>(lm->lord_position_list.size()))
            rout_target = lm->lord_position_list[static_cast<std::size_t>(index)];
    if (Lord_geo)
        if (auto* a = Lord_geo->getComponent<Animation>()) a->crossFade("fly", 0.5f);
}

void csLord::FixedUpdate() {
    const float dt = engine().time().deltaTime();
    // The timer also runs while play is held up, so a change that fell due meanwhile starts at
    // once afterwards. It is reset when crt_Rout starts, so the interval counts from start to
    // start.
    routeChange_time += dt;
    if (LevelShared::start_level && !LevelShared::level_complete && !LevelShared::Lose && !LevelShared::noShots &&
        route_state == 0 && routeChange_time > routeChange_interval) {
        routeChange_time = 0.f;
        route_id += 1;
        startRoutine(crt_Rout());
    }
    if (!HaveRoute || !rout_target) return;
    auto& tr = transform();
    tr.setLocalScale(platform::Lerp(tr.localScale(), target_scale, 9.f * dt));
    const platform::Vec3 to = rout_target->transform().position() - tr.position();
    t_dist = glm::length(to);
    // This latches until the next actRoute: drifting out past 5 units again does not bring the
    // flight steering back.
    if (t_dist < 5.f) atPlace = true;
    auto* rb = gameObject().getComponent<platform::Rigidbody>();
    if (!atPlace) {
        const platform::Quat want = platform::LookRotation(to);
        // A linear mix of two quaternions is shorter than unit length, hence the normalize; the
        // clamp keeps a long step from going past the wanted heading.
        heading_ = glm::normalize(glm::lerp(heading_, want, platform::Clamp01(9.f * dt)));
        if (rb) rb->addForce(tr.forward() * 125.f * dt, platform::ForceMode::VelocityChange);
    } else {
        heading_ = platform::Slerp(heading_, rout_target->transform().rotation(), dt);
        // Works like a spring, as the division and the product cancel out: 2 units away with a
        // step of 0.02 seconds gives a force of 20. The distance test avoids dividing by zero.
        if (rb && t_dist > 1e-6f) rb->addForce(to / t_dist * 500.f * t_dist * dt);
    }
    // heading_ is the master copy of the rotation; any turn the body got from elsewhere is
    // overwritten each step.
    tr.setRotation(heading_);
}

platform::Routine csLord::crt_Rout() {
    route_state = 1;
    int index = route_id;
    int points = 0;
    if (LevelManager* lm = LevelManager::instance.get()) points = static_cast<int>(lm->lord_position_list.size());
    // Point 0 is kept for the entrance, so roaming wraps to 1: with four points the order is 1, 2,
    // 3, 1.
    if (index >= points) {
        route_id = 1;
        index = 1;
    }
    actRoute(index);
    co_await platform::wait(2.5f);
    route_state = 2;
    const int k = engine().random().Range(0, 4);
    if (Lord_geo)
        if (auto* a = Lord_geo->getComponent<Animation>()) a->crossFade(kTauntClips[k], 0.5f);
    take_length = playLine(kTauntSounds[k]);
    // Flight resumes half a second before the voice ends, as long as the crossfade takes.
    co_await platform::wait(take_length - 0.5f);
    if (Lord_geo)
        if (auto* a = Lord_geo->getComponent<Animation>()) a->crossFade("fly", 0.5f);
    route_state = 0;
}

void csLord::Win(int) {
    lord_anm = "you_think_you_defeated_me";
    lord_audio = "audio_You_Think_You_Defeated_me";
    take_length = clipLength(lord_anm);
    engine().log().writeParts(take_length);
    stopAllRoutines();
    // A crt_Rout stopped halfway would leave 1 or 2 here, and no route change could start again.
    // Stopping it also keeps it from overwriting take_length, which crt_Win still has to read.
    route_state = 0;
    startRoutine(crt_Win());
}

platform::Routine csLord::crt_Win() {
    co_await platform::wait(1.f);
    speak(lord_anm, lord_audio);
    co_await platform::wait(take_length - 0.5f);
    if (Lord_geo)
        if (auto* a = Lord_geo->getComponent<Animation>()) a->crossFade("escape", 0.5f);
    co_await platform::wait(2.f);
    if (Lord_geo) Lord_geo->setActive(false);
}

void csLord::Lose(int) {
    stopAllRoutines();
    route_state = 0;
    startRoutine(crt_Lose());
}

platform::Routine csLord::crt_Lose() {
    co_await platform::wait(1.f);
    static const char* const kSounds[] = {"audio_I_Told_You_To_Bow", "audio_Universe_Will_Be_Mine",
                                          "audio_You_Waisted_My_Time", "audio_Muhuhaha", "audio_Muhuhaha2"};
    playLine(kSounds[engine().random().Range(0, 5)]);
    co_await platform::wait(5.f);
}

}  // namespace quellix
