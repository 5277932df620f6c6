#pragma once
// One mine of the mine level: a short fixed track (the curve_path on the same object)
// whose motionless chain the player clears. Once its chain is gone the mine is removed,
// 2.5 seconds later so the last explosions can play.
//
// Timing: the check runs in Update; the mine level builds and feeds the mine as it makes
// it, so the first check already sees its chain.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace quellix {

class curve_path;

class csMine : public platform::Component {
public:
    platform::Handle<curve_path> path;
    bool destroyed = false;

protected:
    void Awake() override;
    void Update() override;

private:
    platform::Routine crt_Remove();
    bool removing_ = false;
};

}  // namespace quellix
