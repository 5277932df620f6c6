#pragma once
// Records each finished level attempt as a row of "QuellixSessions": "win" when the
// player proceeds from a won level, "lose" when a failed level is left by either of its
// buttons. Leaving through the menu button records nothing.
#include <string>

#include "platform/core/Component.h"

namespace quellix {

class csSession_Record : public platform::Component {
public:
    std::string device_id, device_name, send_time;
    float session_time = 0.f;
    std::string build_version;
    std::string build_name = "Google Store";
    int curent_jewelry = 0, total_jewelry_spent = 0;
    std::string status;
    int level = 0;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Win();
    void Lose();
    void Record();
};

}  // namespace quellix
