#pragma once
// The headset rendering switch the game may reach through Services::headsetDisplay:
// stereo rendering into the headset on or off (off, the scene is drawn as the desktop's
// single view and the headset shows nothing of the game), and loading a headset device
// by name. Null when the run has no headset.
#include <string>

namespace quellix::platform {

class HeadsetDisplay {
public:
    virtual ~HeadsetDisplay() = default;
    virtual void setStereo(bool on) = 0;
    virtual bool stereo() const = 0;
    // false with a log line when no device of that name can be had; the headset stays as it is.
    virtual bool loadDevice(const std::string& name) = 0;
};

}  // namespace quellix::platform
