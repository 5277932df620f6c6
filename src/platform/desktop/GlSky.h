#pragma once
// The space backdrop: a near-black blue (#04060f) that brightens into a faint violet-blue
// nebula towards the horizon, a few thousand faint twinkling stars and a sparse layer of
// bright ones. Two draw calls, drawn first, at infinity (they never hide anything): the
// nebula over the whole view, then the stars as small point sprites added over it.
#include "platform/desktop/GlProgram.h"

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

    // The nebula is kept per cube face, kInner texels across each face plus a border
    // texel on every side (tiles laid out 3 x 2).
    static constexpr int kInner = 80;
    static constexpr int kTile = kInner + 2;

private:
    GlProgram nebula_, stars_;
    unsigned emptyVao_ = 0, nebulaTex_ = 0;
    unsigned starVao_ = 0, starVbo_ = 0;
    int starCount_ = 0;
};

}  // namespace quellix::platform
