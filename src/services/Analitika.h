#pragma once
// The running statistics of this device: the player row's values, the play time since
// the last scene change, and at each scene change the update of the row with the
// running totals (while the row is known to exist). Its members carry the player
// table's column names, so a row read back fills it member by member.
#include <string>

#include "platform/core/Component.h"

namespace quellix {

class Analitika : public platform::Component {
public:
    float GameTime = 0.f;
    int id = 0;
    std::string device_id, device_name, build_version;
    float total_minute = 0.f;
    std::string last_time;
    int games_played = 0, curent_level = 0, loses = 0, curent_lifes = 0, curent_jewelry = 0, total_jewelry_spent = 0;

    // Fills the members present in a row's JSON object (values as text or as numbers);
    // members missing from the row, or that do not read as their type, keep their values.
    void fill(const std::string& rowJson);

    static std::string condition(const std::string& deviceId);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void OnSceneLoaded(const std::string& name, int index);
};

}  // namespace quellix
