/*
 * Counts down sphere targets and announces once when they are met. Process turns the counts set
 * beforehand into Have flags, which remember what was wanted after a counter has reached zero. The
 * hit methods lower the counters, and Status, polled every physics step, refreshes the displays
 * and tests the goals. Nothing here clears condition or done again, so a finished gate stays
 * finished.
 */
#include "level/csPortalGate.h"

#include <string>

#include "model/Level.h"
#include "model/LevelShared.h"
#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"
#include "platform/scene/UIText.h"

namespace quellix {

namespace {

void showCount(const Handle<GameObject>& text, int count) {
    if (!text) return;
    if (auto* t = text->getComponentInChildren<platform::UIText>()) t->setText(std::to_string(count));
}

void show(const Handle<GameObject>& h, bool on) {
    if (h) h->setActive(on);
}

}  // namespace

// Member pointers let Process and Status handle the six colors in one loop; each row must name the
// count, flag and text of the same color.
const csPortalGate::Goal csPortalGate::kGoals[6] = {
    {&csPortalGate::Target_Red, &csPortalGate::HaveTarget_Red, &csPortalGate::txtRed},
    {&csPortalGate::Target_Yellow, &csPortalGate::HaveTarget_Yellow, &csPortalGate::txtYellow},
    {&csPortalGate::Target_Blue, &csPortalGate::HaveTarget_Blue, &csPortalGate::txtBlue},
    {&csPortalGate::Target_Violet, &csPortalGate::HaveTarget_Violet, &csPortalGate::txtViolet},
    {&csPortalGate::Target_Orange, &csPortalGate::HaveTarget_Orange, &csPortalGate::txtOrange},
    {&csPortalGate::Target_Green, &csPortalGate::HaveTarget_Green, &csPortalGate::txtGreen},
};

void csPortalGate::OnEnable() { whileEnabled(LevelShared::dClosePortalGate.connect<&csPortalGate::ClosePortal>(this)); }

void csPortalGate::Start() {
    const Level* level = LevelShared::currentLevel();
    show(dock_a, level && level->use_Rocket);
}

void csPortalGate::FixedUpdate() { Status(); }

void csPortalGate::Process() {
    // Has to come before the color loop, which reads HaveTarget_All to decide whether the color
    // texts are shown.
    if (Target_All != 0) {
        HaveTarget_All = true;
        show(txtAll, true);
        showCount(txtAll, Target_All);
    } else {
        show(txtAll, false);
    }
    for (const Goal& g : kGoals) {
        if (this->*g.count != 0) {
            this->*g.have = true;
            // Adds to the running total, so a second Process call would count the same goals
            // twice.
            cond_count += 1;
            // In all mode the color counters still run but mean nothing to the player.
            show(this->*g.text, !HaveTarget_All);
        } else {
            show(this->*g.text, false);
        }
    }
}

void csPortalGate::hit(int& counter, const Handle<GameObject>& text) {
    counter -= 1;
    if (text)
        if (auto* a = text->getComponent<platform::Animation>()) {
            a->rewind("target_change");
            a->play("target_change");
        }
    engine().instantiate("audio_ui_target_change", transform().position());
}

void csPortalGate::AllHit() { hit(Target_All, txtAll); }
void csPortalGate::RedHit() { hit(Target_Red, txtRed); }
void csPortalGate::YellowHit() { hit(Target_Yellow, txtYellow); }
void csPortalGate::BlueHit() { hit(Target_Blue, txtBlue); }
void csPortalGate::VioletHit() { hit(Target_Violet, txtViolet); }
void csPortalGate::OrangeHit() { hit(Target_Orange, txtOrange); }
void csPortalGate::GreenHit() { hit(Target_Green, txtGreen); }

bool csPortalGate::Status() {
    // Before Process has run, cond_done and cond_count are both 0 and would match, so nothing is
    // judged until play starts.
    if (!LevelShared::start_level) return done;
    auto& log = engine().log();
    if (!HaveTarget_All) {
        // Recounted from zero each step. With red 2 and blue 1, cond_count is 2; the blue hit
        // brings cond_done to 1, and the second red hit brings it to 2, which meets the condition.
        cond_done = 0;
        for (const Goal& g : kGoals)
            if (this->*g.have && this->*g.count == 0) cond_done += 1;
        for (const Goal& g : kGoals)
            if (this->*g.have) showCount(this->*g.text, this->*g.count);
        if (cond_done == cond_count) condition = true;
        if (condition && !done) {
            // Set before the event goes out, so a handler that calls Status again cannot raise it
            // twice.
            done = true;
            log.write("DONE 1");
            LevelShared::dDestroyTarget.raise(&gameObject(), true);
        }
    } else {
        if (Target_All == 0) condition = true;
        showCount(txtAll, Target_All);
        if (condition && !done) {
            done = true;
            log.writeParts("DONE 2 ", Target_All);
            LevelShared::dDestroyTarget.raise(&gameObject(), true);
            LevelShared::dDestroyRocket.raise();
            LevelShared::dDestroyRings.raise();
        }
    }
    return done;
}

void csPortalGate::ClosePortal() { engine().log().write("CLOSE PORTAL !!!"); }

}  // namespace quellix
