#pragma once
// The star chest of the menu: stars won in levels fill it up to 20; a full chest can be
// called up, opened, and claimed for three jewelry rewards of 25, 50 or 75 each, after
// which it is empty again.
//
// Once per menu visit it goes: hidden (the panel shows "12 / 20" and a bar) -> called
// (chest shown, idling, open button) -> opening (crt_Open) -> opened (claim button) ->
// claimed (crt_Claim: rewards credited one by one through dAddJewelry, fill 0 stored,
// chest hidden, panel shown). Nothing goes back during the visit; the next visit starts
// fresh.
//
// The menu controller drives it through five events, attached while this component is
// enabled: dShow_StarChest_UI / dHide_StarChest_UI (the panel), dCall_StarChest,
// dOpen_StarChest and dClaim_StarChest (its hit dispatch on "StarChest", "OpenChest",
// "ClaimChest"). The fill is LevelManager::StarChest_Stars; it is read every frame.
//
// Timing: the panel texts, bar and idle clips are refreshed in Update; the opening takes
// 1.5 + 0.5 + 3 x 1.25 s, the claim 2.5 s, both as routines of this component.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace quellix::platform {
class Animation;
class UIRect;
class UIText;
}  // namespace quellix::platform

namespace quellix {

class csStarChest : public platform::Component {
public:
    static constexpr int kCapacity = 20;
    static constexpr int kRewards[] = {25, 50, 75};

    // --- scene wiring -------------------------------------------------------------------
    platform::Handle<platform::GameObject> StarChest;  // hidden until called; clips intro, idle, idle_2, open, trow, trow_last
    platform::Handle<platform::GameObject> BG;         // clips chess_bg_in, chess_bg_out
    platform::Handle<platform::GameObject> Claim_Btn, Open_Btn;  // clips Btn_in, btn_click; Open_Btn has a box collider
    platform::Handle<platform::GameObject> StarGlow_efect;       // clips chest_glow_on, chest_glow_off
    platform::Handle<platform::GameObject> StarChest_grp;        // the panel: clips R_ui_in, R_ui_out
    platform::Handle<platform::GameObject> StarChest_ProgressInfo, StarChest_OpenInfo;
    platform::Handle<platform::GameObject> reward_1, reward_2, reward_3;  // default clip, reward_idle, Reward_pop
    platform::Handle<platform::UIText> txtStarChest, R1_text, R2_text, R3_text;
    platform::Handle<platform::UIRect> bar;  // its width is the fill in percent

    // --- state --------------------------------------------------------------------------
    platform::Handle<platform::Animation> anm_chest, anm_bg;  // taken at start
    int rw_1 = 0, rw_2 = 0, rw_3 = 0;
    bool CallChest = false;
    bool OpenChest = false;
    float star_pct = 0.f;
    bool show_chest_ui = false;

    // --- handlers of the five chest events ------------------------------------------------
    void actShow_StarChest_UI();
    void actHide_StarChest_UI();
    void Call_StarChest();
    void Open_StarChest();
    void Claim_StarChest();

    // 25, 50 or 75, equally likely.
    int jewelry_reward();

    // The open routine has ended and the claim button is up.
    bool claimReady() const { return opened_ && !claimed_; }
    bool claimed() const { return claimed_; }

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    platform::Routine crt_Open();
    platform::Routine crt_Claim();
    void spawn(const char* templateName);

    bool opened_ = false;   // crt_Open has run to its end
    bool claiming_ = false; // crt_Claim has started
    bool claimed_ = false;  // crt_Claim has run to its end
};

}  // namespace quellix
