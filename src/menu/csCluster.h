#pragma once
// A cluster of the level map: a selectable object that stands for a group of levels.
// It counts its completed levels, is locked until enough levels are completed in total,
// and when clicked pops its level entries up one after another, shows its back button
// and sends the menu ship to it.
//
// Timing: locks and counts are computed at start (and when the counter numbers the
// map); they do not change while the menu is shown. Entry pops run as routines, 0.1 s
// apart.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace quellix::platform {
class Animation;
class UIImage;
class UIText;
}  // namespace quellix::platform

namespace quellix {

using platform::GameObject;
using platform::Handle;

class csCluster : public platform::Component {
public:
    bool Locked = false;
    int UnlocksAt = 0;
    Handle<platform::Animation> anm;  // "cluster_click", "cluster_apear"
    Handle<GameObject> Levels;        // parent of the entries, shown while selected
    int from_Level = 1, to_Level = 25;
    int CompletedLevels = 0;
    Handle<platform::UIImage> cluster_img;
    Handle<platform::UIImage> lock_img;
    Handle<platform::UIText> Cluster_Info;
    Handle<GameObject> back_obj;
    Handle<GameObject> grid_plate;  // the dark plate under the entries, shown with them

    static inline bool hasCluster = false;
    static inline Handle<GameObject> selected_cluster;

    static inline const platform::Color kCompleteTint{0.2f, 1.f, 0.35f, 1.f};
    static inline const platform::Color kOpenTint{1.f, 0.2f, 0.85f, 1.f};

    // Recounts the completed levels, the label, the tint and the lock.
    void ProcessCluster();

    // --- handlers ------------------------------------------------------------------------
    void onClick(GameObject* _clicked, platform::Color _color, const std::string& PowerupOn);
    void onDeselect();
    void onPlayLevel();

protected:
    void OnEnable() override;
    void Start() override;

private:
    platform::Routine crt_PopIn(Handle<GameObject> entry, float delay);
    platform::Routine crt_PopOut(Handle<GameObject> entry, float delay);
    void setCollider(bool on);
};

}  // namespace quellix
