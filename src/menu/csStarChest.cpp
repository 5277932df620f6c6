/*
 * Runs a chest that fills with stars and pays out three random amounts of jewelry. Events reach
 * the handlers, which set flags and start the two routines that play the opening and the claim
 * over time, while Update refreshes the panel and keeps idle clips going. Opening is accepted
 * once, and a claim only after crt_Open has reached its end. The amounts drawn there wait in rw_1
 * to rw_3 until crt_Claim raises them through dAddJewelry.
 */
#include "menu/csStarChest.h"

#include <algorithm>

#include "menu/PlayerProgress.h"
#include "model/LevelShared.h"
#include "platform/scene/Animation.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"
#include "platform/core/CompilerQuirks.h"

namespace quellix {

namespace {

using platform::GameObject;
using platform::Handle;

platform::Animation* anim(const Handle<GameObject>& obj) {
    return obj ? obj->getComponent<platform::Animation>() : nullptr;
}

void play(const Handle<GameObject>& obj, const std::string& clip) {
    if (auto* a = anim(obj)) a->play(clip);
}

void show(const Handle<GameObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}

void setText(const Handle<platform::UIText>& t, const std::string& s) {
    if (t) t->setText(s);
}

}  // namespace

void csStarChest::OnEnable() {
    whileEnabled(LevelShared::dShow_StarChest_UI.connect<&csStarChest::actShow_StarChest_UI>(this));
    whileEnabled(LevelShared::dHide_StarChest_UI.connect<&csStarChest::actHide_StarChest_UI>(this));
    whileEnabled(LevelShared::dCall_StarChest.connect<&csStarChest::Call_StarChest>(this));
    whileEnabled(LevelShared::dOpen_StarChest.connect<&csStarChest::Open_StarChest>(this));
    whileEnabled(LevelShared::dClaim_StarChest.connect<&csStarChest::Claim_StarChest>(this));
}

void csStarChest::Start() {
    // Looked up once; a missing object or animation leaves the handle null, and the code below
    // checks for that before use.
    anm_chest = anim(StarChest);
    anm_bg = anim(BG);
}

void csStarChest::Update() {
    const int stars = LevelShared::StarChest_Stars;
    setText(txtStarChest, std::to_string(stars) + " / 20");
    // 7 stars give 35, which is also the bar's width. Above 20 the bar stays at 100 while the text
    // shows the real count.
    star_pct = std::clamp(static_cast<float>(stars) * 100.f / static_cast<float>(kCapacity), 0.f, 100.f);
    if (bar) bar->setSize(platform::Vec2(star_pct, 25.f));

    if (show_chest_ui) {
        const bool full = stars >= kCapacity;
        show(StarChest_ProgressInfo, !full);
        show(StarChest_OpenInfo, full);
    }

    // Idle clips run only between the call and the opening. Waiting for isPlaying to go false lets
    // the intro finish, and from OpenChest on the routine alone picks the chest's clips.
    if (anm_chest && !anm_chest->isPlaying() && CallChest && !OpenChest)
        anm_chest->crossFade(engine().random().Range(0, 2) == 0 ? "idle" : "idle_2", 0.25f);

    // Tokens return to idle when another clip ends, so the routines need to start only the one-off
    // clips.
    for (const Handle<GameObject>* token : {&reward_1, &reward_2, &reward_3})
        if (auto* a = anim(*token); a && !a->isPlaying()) a->play("reward_idle");
}

void csStarChest::actShow_StarChest_UI() {
    show_chest_ui = true;
    play(StarChest_grp, "R_ui_in");
}

void csStarChest::actHide_StarChest_UI() {
    show_chest_ui = false;
    play(StarChest_grp, "R_ui_out");
}

// The star count is not checked here, so the caller decides when the chest may be called up.
void csStarChest::Call_StarChest() {
    engine().log().write("OpenStarChest()");
    CallChest = true;
    show_chest_ui = false;
    play(StarChest_grp, "R_ui_out");

    show(StarChest, true);
    if (anm_bg) anm_bg->play("chess_bg_in");
    if (anm_chest) anm_chest->crossFade("intro", 0.25f);

    show(Open_Btn, true);
    play(Open_Btn, "Btn_in");
}

void csStarChest::Open_StarChest() {
    if (OpenChest) return;
    // Set before the routine starts and not cleared in this class, so a second press cannot draw
    // new rewards.
    OpenChest = true;
    startRoutine(crt_Open());
}

void csStarChest::Claim_StarChest() {
    // The claim button stays hittable for the last half second of a claim, after the
    // menu lets clicks through again; a second claim would pay the rewards twice.
    if (!claimReady() || claiming_) return;
    // claimed_ turns true only at the end of crt_Claim, so this flag has to cover the time in
    // between.
    claiming_ = true;
    startRoutine(crt_Claim());
}

// The range has to match the number of entries in kRewards, since the result is used as an index.
int csStarChest::jewelry_reward() { return kRewards[engine().random().Range(0, 3)]; }

void csStarChest::spawn(const char* templateName) {
    const platform::Vec3 at = StarChest ? StarChest->transform().position() : platform::Vec3(0.f);
    engine().instantiate(templateName, at);
}

platform::Routine csStarChest::crt_Open() {
    play(Open_Btn, "btn_click");
    if (Open_Btn)
        if (auto* box = Open_Btn->getComponent<platform::BoxCollider>()) box->setEnabled(false);
    play(StarGlow_efect, "chest_glow_on");
    // Drawn before the first wait, so the texts are set before the tokens are shown and the claim
    // pays the same amounts.
    rw_1 = jewelry_reward();
    rw_2 = jewelry_reward();
    rw_3 = jewelry_reward();
    QX_BOGUS_RESTRICT_BEGIN
    setText(R1_text, "+" + std::to_string(rw_1));
    setText(R2_text, "+" + std::to_string(rw_2));
    setText(R3_text, "+" + std::to_string(rw_3));
    QX_BOGUS_RESTRICT_END
    co_await platform::wait(1.5f);

    if (anm_chest) anm_chest->crossFade("open", 0.25f);
    spawn("audio_jingle");
    co_await platform::wait(0.5f);

    show(reward_1, true);
    if (auto* a = anim(reward_1)) a->play();
    co_await platform::wait(1.25f);

    if (anm_chest) anm_chest->crossFade("trow", 0.5f);
    show(reward_2, true);
    if (auto* a = anim(reward_2)) a->play();
    co_await platform::wait(1.25f);

    if (anm_chest) anm_chest->crossFade("trow_last", 0.25f);
    show(reward_3, true);
    if (auto* a = anim(reward_3)) a->play();
    play(StarGlow_efect, "chest_glow_off");
    co_await platform::wait(1.25f);

    show(Claim_Btn, true);
    play(Claim_Btn, "Btn_in");
    // Set last, 5.75 seconds after the opening began, because claimReady turns true from here.
    opened_ = true;
}

platform::Routine csStarChest::crt_Claim() {
    play(Claim_Btn, "btn_click");
    spawn("audio_jingle");
    if (anm_bg) anm_bg->play("chess_bg_out");
    co_await platform::wait(0.25f);

    const int amounts[] = {rw_1, rw_2, rw_3};
    const Handle<GameObject>* tokens[] = {&reward_1, &reward_2, &reward_3};
    for (int i = 0; i < 3; ++i) {
        play(*tokens[i], "Reward_pop");
        spawn("audio_jawelry_collect");
        co_await platform::wait(0.25f);
        LevelShared::dAddJewelry.raise(amounts[i]);
        // There is no pause after the third reward, so the claim lasts 0.25 + 3 x 0.25 + 2 x 0.75
        // = 2.5 seconds.
        if (i < 2) co_await platform::wait(0.75f);
    }

    actShow_StarChest_UI();
    // The fill is cleared in both places: the shared count that Update draws from, and the stored
    // progress. No wait separates these last steps, so they take effect together.
    LevelShared::StarChest_Stars = 0;
    PlayerProgress(engine()).setStarChestStars(0);
    show(StarChest, false);
    show(Open_Btn, false);
    show(Claim_Btn, false);
    claimed_ = true;
}

}  // namespace quellix
