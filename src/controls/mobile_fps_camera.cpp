/*
 * Builds a component that carries a flag, with its callbacks disabled.
 */
#include "controls/mobile_fps_camera.h"

namespace quellix {

mobile_fps_camera::mobile_fps_camera() { disableCallbacks(); }

}  // namespace quellix
