#pragma once
// What the game may change about how it is shown (the settings screen): the window (the
// desktop's, or the headset's mirror) and, in a headset, the comfort vignette, the hand
// that plays and a recenter. A backend provides what it has; a headless run has none, and the
// settings then wait for the next start.
namespace quellix::platform {

class DisplayControl {
public:
    virtual ~DisplayControl() = default;
    virtual void setFullscreen(bool on) = 0;
    virtual void setVsync(bool on) = 0;
    virtual void setAdaptiveResolution(bool on) = 0;
    virtual void setComfortVignette(bool /*on*/) {}
    // 0 automatic (the hand whose trigger was pulled last), 1 the left hand, 2 the right.
    virtual void setHandPreference(int /*choice*/) {}
    // In a headset: recenters the view on where the head is and looks, as holding the
    // controller's back button does. false where there is no such view to recenter.
    virtual bool recenterView() { return false; }
};

}  // namespace quellix::platform
