#pragma once
// What the game may change about the window it is shown in (the settings screen's
// display page). The desktop backend provides it; headless and headset runs have none,
// and the game then leaves those settings to the next windowed start.
namespace quellix::platform {

class DisplayControl {
public:
    virtual ~DisplayControl() = default;
    virtual void setFullscreen(bool on) = 0;
    virtual void setVsync(bool on) = 0;
    virtual void setAdaptiveResolution(bool on) = 0;
};

}  // namespace quellix::platform
