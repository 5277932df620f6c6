#pragma once
// The statistics starter: the first one of a run stays for the whole run, adds the
// running statistics (Analitika) and finds this device's player row, inserting it when
// there is none; a copy that a reloaded scene brings writes "exist" and goes. A failed
// look-up or insert leaves the run without player updates.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace quellix {

class Analitika;

class csAnalitika : public platform::Component {
public:
    static inline bool exist = false;
    static inline bool user_exist = false;

    platform::Handle<Analitika> _analitika;
    std::string device_id, device_name;
    std::string build_name = "Editor";

    static const std::vector<std::string>& playerColumns();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SelectUser();
    void Selected(const std::string& answer);
    void InsertUser();
    bool live_ = false;
};

}  // namespace quellix
