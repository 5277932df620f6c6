/*
 * Walks the child clusters once at start with one running number, giving each cluster its range
 * and its entries their numbers.
 */
#include "menu/LevelCounter.h"

#include "menu/csCluster.h"
#include "menu/csLevel_ui.h"
#include "platform/core/Engine.h"

namespace quellix {

void LevelCounter::Start() { Number(); }

void LevelCounter::Number() {
    int n = 1;
    for (GameObject* child : gameObject().children()) {
        csCluster* cluster = child->getComponent<csCluster>();
        if (!cluster) continue;
        const int c = cluster->Levels ? static_cast<int>(cluster->Levels->childCount()) : 0;
        cluster->from_Level = n;
        // Inclusive: n = 10 with c = 4 gives 13, and an empty cluster ends one before it begins.
        cluster->to_Level = n + c - 1;
        for (int j = 0; j < c; ++j)
            if (auto* entry = cluster->Levels->child(static_cast<std::size_t>(j))->getComponent<csLevel_ui>())
                entry->Level_No = n + j;
        n += c;
        cluster->ProcessCluster();
    }
}

}  // namespace quellix
