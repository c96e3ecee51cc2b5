// Keeps the OpenGL driver loaded once a context has been made, until the process ends.
//
// SDL unloads the GL library when its last GL window goes, and the EGL/GLX vendor library then
// unloads the driver (Mesa's *_dri.so or libgallium). The driver keeps process-wide state that it
// does not free on unload; once its code is gone, that state looks like a leak to leak checkers (a
// false positive under AddressSanitizer that would fail every test that draws and then shuts
// down). Loading the driver again in the same process (a second screenshot context, a window after
// a screenshot) would also repeat its whole start-up. So the driver stays.
#pragma once

namespace engine {

// Marks every GL driver library loaded in the process as not to be unloaded. Cheap; call it after
// each context is made (a driver is loaded with the first context).
void KeepGlDriversLoaded();

}  // namespace engine
