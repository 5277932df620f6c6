#pragma once
// The space backdrop: a near-black blue (#04060f) that brightens into a faint violet-blue
// nebula towards the horizon, a few thousand faint twinkling stars and a sparse layer of
// bright ones. One draw call, drawn first, at infinity (it never hides anything).
#include "platform/GlProgram.h"

namespace quellix::platform {

class Log;

class GlSky {
public:
    explicit GlSky(Log& log);
    ~GlSky();
    GlSky(const GlSky&) = delete;
    GlSky& operator=(const GlSky&) = delete;

    // Returns the number of draw calls issued.
    int draw(const Mat4& view, const Mat4& projection, float time, float pixelScale);

private:
    GlProgram nebula_;
    unsigned emptyVao_ = 0, nebulaTex_ = 0;
};

}  // namespace quellix::platform
