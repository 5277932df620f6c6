#pragma once
// Something a frame on the render thread is handed to besides the window, such as a
// headset's compositor. RenderThread calls it where the GL context is current:
// beginFrame() before the scene is read, endFrame() after the GL work was issued and
// before the window's swap. When beginFrame() returns false the scene is neither read
// nor drawn in that frame (the headset is not showing it), but the frame still ends.
namespace quellix::platform {

class FramePresenter {
public:
    virtual ~FramePresenter() = default;
    virtual bool beginFrame() = 0;
    virtual void endFrame(bool drawn) = 0;
};

}  // namespace quellix::platform
