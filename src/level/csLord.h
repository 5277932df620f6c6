#pragma once
// The enemy Lord: enters through its portal at the start of track and shooting levels
// and, when its entrance line ends, opens play; roams between route points and taunts;
// speaks and flees when the player wins, mocks the player when they lose.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace quellix {

class csAudioWave;

using platform::GameObject;
using platform::Handle;

class csLord : public platform::Component {
public:
    Handle<GameObject> Lord_geo;  // the body with the speech and flight clips
    // Glows with the voice: each line plays from an object of its own, and the one being
    // said is handed to it, so the glow follows the voice actually heard.
    Handle<csAudioWave> voice_glow;
    Handle<GameObject> rout_target;
    bool HaveRoute = false;
    bool atPlace = false;
    float t_dist = 0.f;
    float routeChange_interval = 9.f;
    float routeChange_time = 0.f;
    int route_id = 0;
    int route_state = 0;  // 0 idle, 1 flying to a new point, 2 taunting
    platform::Vec3 target_scale{1.f};

    void Arive(int take);
    void actRoute(int index);
    void Win(int take);
    void Lose(int take);

protected:
    void FixedUpdate() override;

private:
    platform::Routine crt_Arivet();
    platform::Routine crt_Rout();
    platform::Routine crt_Win();
    platform::Routine crt_Lose();

    void speak(const std::string& clip, const std::string& sound);
    // Says a line (an "audio_" template) and gives its length; 0 when it is missing.
    float playLine(std::string_view name);
    void prepareLine(std::string_view name);
    GameObject* findLine(std::string_view name) const;
    GameObject* makeLine(std::string_view name);
    float clipLength(const std::string& clip) const;

    std::string lord_anm;
    std::string lord_audio;
    float take_length = 0.f;
    std::vector<std::pair<std::string, Handle<GameObject>>> lines_;
    platform::Quat heading_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace quellix
