#pragma once
// Numbers the map: its object's children are the clusters, in order, and the levels are
// counted from 1 across them. Each cluster learns its first and last number, each
// entry its own, and the cluster then refreshes its count and lock.
#include "platform/core/Component.h"

namespace quellix {

class LevelCounter : public platform::Component {
public:
    // The numbering (run at start; public so a map built later can be numbered again).
    void Number();

protected:
    void Start() override;
};

}  // namespace quellix
