#pragma once
// One picture the renderer draws per frame: a pose and projection, and where the
// picture goes. The window has one view; a headset has two (one per eye, each with its
// own pose, projection and framebuffer from the headset's swapchain), supplied through
// GlRenderer::viewProvider without any change to the drawing itself.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Math.h"

namespace quellix::platform {

struct RenderView {
    Mat4 view{1.f};
    Mat4 projection{1.f};
    Vec3 eye{0.f};
    float fieldOfView = 60.f;  // vertical degrees; sizes text and stars in pixels
    unsigned framebuffer = 0;  // destination; 0 = the window
    unsigned depthFramebuffer = 0;  // when set, the scene's depth is copied into it too
    int width = 1280, height = 720;
    Color clearColor = Color::FromBytes(0x04, 0x06, 0x0f);
    bool sky = true;
    // The camera's depth haze (Camera::Fog); off leaves every pixel as it was.
    bool fog = false;
    Color fogColor = Color::FromBytes(0x04, 0x06, 0x0f);
    float fogStart = 150.f, fogEnd = 600.f;
    std::string targetTexture;  // set when the picture becomes a named texture
    // 0..1: how far a dark ring closes in from the picture's edge (a headset's comfort
    // vignette while the player's rig is moved for them).
    float vignette = 0.f;
};

}  // namespace quellix::platform
