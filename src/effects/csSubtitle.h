#pragma once
// A subtitle plate that follows the player's subtitle settings: shown or not, its size,
// and the speaker's name before the line. It sits on the plate (a panel) and styles the
// text beneath it whenever the speaking code puts a new line there or a setting changes,
// so the code that speaks only ever sets the plain line.
//
// In the headset (stereo on) a plate fixed to the screen would ride every small motion of
// the head, so there it stands in the world instead: `distance` ahead of the view and
// `below` degrees under its centre, upright and facing the player, following where the
// head looks softly (ViewFollow: still for small motions, easing back after a turn). The
// size setting then scales the whole plate, so a line wraps as it does at medium size
// and never outgrows its plate. Back on the desktop it returns to its place on the screen.
//
// On the desktop the text grows with the size setting instead, so the plate follows the
// line it holds: the text wraps by words at the plate's width and the plate takes the
// height of its rows (one row at least), its foot staying where it was built so that it
// never slides over what lies below it. Only a line taller than `maxHeight` at its size
// is drawn smaller, to fit the plate at that height. Two speakers talking at once (the
// narrator's warning during a taunt of the Lord) would share one place: the plate shown
// later stands on top of the one already there.
//
// Timing: LateUpdate, after the headset has put the camera where the head is.
#include <string>
#include <vector>

#include "effects/ViewFollow.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/scene/UIText.h"

namespace quellix::platform {
class UIPanel;
}

namespace quellix {

class csSubtitle : public platform::Component {
public:
    std::string speaker;         // "Computer", "The Lord"
    float baseFontSize = 44.f;   // the medium size
    platform::Handle<platform::UIText> text;
    float distance = 34.f;  // headset: units ahead of the view
    float below = 12.f;     // headset: degrees under the view's centre
    ViewFollow follow;
    // Desktop: the tallest the plate grows to, in panel units (0: twice its built height).
    float maxHeight = 0.f;

    // The size factor of each subtitle size setting (small, medium, large).
    static float sizeFactor(int size);
    // The line as shown: with the speaker's name first when that setting is on.
    std::string compose(const std::string& line) const;
    // Whether the plate stands in the world, following the view (in the headset).
    bool followsView() const { return following_; }
    // The plate's height (panel units) that the shown line asks for on the desktop.
    float plateHeight() const;
    // Where the plate wants to be for a view looking along `forward`: `below` degrees
    // under it, upright (the view's roll and its pitch past straight up or down left out).
    platform::Vec3 aimFor(const platform::Vec3& forward) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void apply();
    bool inHeadset() const;
    void place();
    // Sizes the plate and the text's rect to the shown line (desktop), or back to their
    // built sizes (headset).
    void fit();
    // Desktop: how far up this plate must stand to clear the plates shown before it.
    float stackLift() const;

    std::string line_;   // the plain line last put there
    std::string shown_;  // what the text shows for it
    bool on_ = true, named_ = true;
    int size_ = -1;
    bool following_ = false;
    bool followStart_ = true;  // the next placement starts right ahead of the view
    platform::UIPanel* plate_ = nullptr;
    // The plate's place on the screen, as built.
    platform::Vec3 screenPosition_{0.f}, screenScale_{1.f};
    platform::Quat screenRotation_{1.f, 0.f, 0.f, 0.f};
    // The plate's and the text's sizes as built (panel units).
    platform::Vec2 builtPlate_{0.f}, builtText_{0.f};
    platform::Vec3 footShift_{0.f};  // moves the plate's middle so its foot stays put
    // The plates on show, in the order they were shown.
    static inline std::vector<csSubtitle*> onShow_{};
};

}  // namespace quellix
