/*
 * Runs a list of actions at timed moments: the dAgendaStart handler gives each action its own
 * routine, which waits, calls it and reports the step.
 */
#include "menu/csAgenda.h"

#include "platform/core/Engine.h"

namespace quellix {

void csAgenda::OnEnable() { whileEnabled(cEvents::dAgendaStart.connect<&csAgenda::Agenda>(this)); }

void csAgenda::StartAgenda(const std::string&, const cEvents::Actions& actions, const std::vector<float>& delays) {
    cEvents::dAgendaStart.raise("Color Agenda", actions, delays);
}

void csAgenda::Agenda(const std::string& name, const cEvents::Actions& actions, const std::vector<float>& delays) {
    if (delays.size() < actions.size())
        engine().log().writeParts("csAgenda: ", name, " has ", static_cast<int>(actions.size()), " actions but ",
                                  static_cast<int>(delays.size()), " delays; the missing delays count as 0");
    float t = 0.f;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // Delays add up: 1, 0.5 and 2 run the actions at 1, 1.5 and 3.5.
        t += i < delays.size() ? delays[i] : 0.f;
        startRoutine(crt_Step(name, actions[i], static_cast<int>(i), t));
    }
}

// Name and action are taken by value because the coroutine may outlive the caller's objects.
platform::Routine csAgenda::crt_Step(std::string name, std::function<void()> action, int index, float at) {
    co_await platform::wait(at);
    if (action) action();
    cEvents::dAgendaUpdate.raise(name, index);
    cEvents::dAgendaFinish.raise(name);
}

}  // namespace quellix
