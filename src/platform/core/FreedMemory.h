#pragma once
// Hands memory the allocator holds but no longer uses back to the system.
//
// A scene change frees most of what the old scene built, but the C allocator keeps those
// pages (and the pages of the transient buffers the GL driver and the UI painted while the
// scene loaded) mapped for later use, spread over the arenas of every thread. Over a long
// session the resident memory then climbs in steps with each new peak although the live
// heap does not. Called once a scene is built, while the screen is still faded.
namespace quellix::platform {

// Returns the milliseconds it took; 0 where the allocator offers no such call.
double releaseFreedMemory();

}  // namespace quellix::platform
