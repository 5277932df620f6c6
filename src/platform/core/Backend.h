#pragma once
// What a presentation backend provides to the engine (the desktop window, the headset,
// the headless run). A backend is chosen at start-up by the app and plugs into one
// Engine through these three seams; the game never sees which one it is.
//
//   Renderer     (Renderer.h)     draws the scene's cameras, renderers, particles and UI
//                                 from engine.renderWorld() at step 7 of every frame;
//                                 engine.setRenderer(&r).
//   AudioDevice  (AudioDevice.h)  follows the scene's AudioSources right after rendering;
//                                 engine.setAudio(&a).
//   InputSource  (Input.h)        fills engine.input() at step 1, before any component
//                                 runs; engine.addInputSource(&s).
//
// A backend also owns the frame loop it runs in: it calls engine.runFrame(dt) with its
// own elapsed time (the window's clock, the headset's predicted display times) and
// presents what the renderer made. On close it unhooks all three, restoring the
// headless NullRenderer and NullAudioDevice, so the engine may outlive it. A capability
// it lacks is a log line, never a crash: the game runs on without sound or without a
// picture.
//
// The headless run is simply no backend: NullRenderer, NullAudioDevice and the app's
// fixed frame time (see app/main.cpp).
