#pragma once
// Runs a list of actions after given delays. The delays add up: action i runs at the sum
// of delays 0..i. After each action the agenda reports the step and its finish.
#include <string>
#include <vector>

#include "menu/cEvents.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace quellix {

class csAgenda : public platform::Component {
public:
    // Raises dAgendaStart under the agenda's one name, whatever name is given.
    static void StartAgenda(const std::string& name, const cEvents::Actions& actions, const std::vector<float>& delays);
    // The handler: schedules every action.
    void Agenda(const std::string& name, const cEvents::Actions& actions, const std::vector<float>& delays);

protected:
    void OnEnable() override;

private:
    platform::Routine crt_Step(std::string name, std::function<void()> action, int index, float at);
};

}  // namespace quellix
