#pragma once
// The general-purpose event hub of the toolkit. Only the timed agenda's events are used
// by the game's own code; they carry the agenda's name, its actions and their delays.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace quellix {

class cEvents {
public:
    using Actions = std::vector<std::function<void()>>;
    static inline platform::Event<const std::string& /*name*/, const Actions& /*actions*/,
                                  const std::vector<float>& /*delays*/>
        dAgendaStart;
    static inline platform::Event<const std::string& /*name*/, int /*index*/> dAgendaUpdate;
    static inline platform::Event<const std::string& /*name*/> dAgendaFinish;
};

}  // namespace quellix
