#pragma once
// How the desktop window opens. Defaults suit play: 1280x720, windowed, vsync, 4x MSAA.
#include <string>

namespace quellix::platform {

struct WindowOptions {
    std::string title = "Quellix";
    int width = 1280, height = 720;
    bool fullscreen = false;  // desktop-sized borderless fullscreen
    bool vsync = true;
    bool resizable = true;
    int msaa = 4;             // samples of the scene buffer; 0 or 1 turns multisampling off
    bool hidden = false;      // no visible window (tests, screenshots)
    bool audio = true;        // open the OpenAL device (DesktopBackend)
    // Keep each finished frame readable after the swap (screenshots; costs one copy a frame).
    bool keepFrames = false;
    // Multisampling on a software rasterizer costs more than it gives; it stays off there
    // unless this is set.
    bool msaaOnSoftwareGl = false;
    // Draw and swap on a render thread of our own (RenderThread), overlapping the GL work
    // of one frame with the engine work of the next.
    bool renderThread = true;
    // Draw the scene smaller when frames cannot keep up (ResolutionGovernor), the UI
    // staying sharp; off, every frame is drawn at the window's full size.
    bool adaptiveResolution = true;
};

}  // namespace quellix::platform
