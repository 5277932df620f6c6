#pragma once
// The advertising and statistics side of the scenes: the ad client object each scene
// carries, the statistics starter and the session recorder (which
// client is the "ads.client" setting: video, the default, network or none) and the
// house ads' creatives, with their generated art.
#include <vector>

#include "platform/services/HouseAdPanel.h"

namespace quellix {

namespace platform {
class Engine;
}

class AdsContent {
public:
    // Adds the "AdsClient" object with the configured client to the scene being built.
    static void addClient(platform::Engine& e);
    // Adds the statistics starter ("Analitika"), and in the level scene the session
    // recorder ("SessionRecord"), to the scene being built.
    static void addStatistics(platform::Engine& e, bool levelScene);
    // Registers the art ("ads/next_cluster", "ads/star_chest", "ads/meteor_belt", each
    // painted when first drawn) and returns the creatives that use it.
    static std::vector<platform::HouseAdCreative> creatives(platform::Engine& e);
    // Where the house-ad panel stands in a headset: ahead of the view, following it softly
    // as the subtitles do (still for small motions of the head, easing back after a turn).
    static platform::HouseAdPanel::Aim headsetAim();
};

}  // namespace quellix
