// SDL offscreen video driver + EGL. Needs Mesa (llvmpipe draws without a GPU). The driver is chosen
// explicitly: SDL's own fallback picks "dummy", which has no GL at all.
#include "platform/window/offscreen_gl.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/window/gl_driver_pin.h"

namespace engine {

std::variant<std::unique_ptr<OffscreenGl>, std::string> OffscreenGl::Create(int width, int height) {
    std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
    // A video driver that is already up is used as it stands and left running; ownsVideo_ is set
    // only when it was started here.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0 || SDL_VideoInit("offscreen") != 0)
            return std::string("no offscreen video driver: ") + SDL_GetError();
        gl->ownsVideo_ = true;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    gl->window_ = SDL_CreateWindow("hoops-offscreen", 0, 0, std::max(width, 1), std::max(height, 1),
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // From here on every failure returns while gl still holds what was made so far, and its
    // destructor takes that down. The SDL message is copied into the string before that happens.
    if (!gl->window_) return std::string("no offscreen window: ") + SDL_GetError();
    gl->context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(gl->window_));
    if (!gl->context_) return std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    // Comes before the version check, so a context that is then refused leaves its driver loaded
    // too.
    KeepGlDriversLoaded();
    // epoxy gives the version as major * 10 + minor, so 3.3 is 33.
    if (epoxy_gl_version() < 33) return std::string("the OpenGL context is older than 3.3");
    gl->width_ = std::max(width, 1);
    gl->height_ = std::max(height, 1);
    gl->MakeFramebuffer();
    return gl;
}

OffscreenGl::~OffscreenGl() {
    // Also runs on a half-built object, so each part is checked. The context must be current for
    // the GL deletes, and it goes before its window, the window before the video driver.
    if (context_) {
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
        FreeFramebuffer();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (ownsVideo_) SDL_VideoQuit();
}

// Reads width_ and height_, which must be set first, and leaves the new framebuffer bound; Create
// and Resize rely on that.
void OffscreenGl::MakeFramebuffer() {
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

// Needs the context current. Zeroing the ids lets it run again without deleting twice.
void OffscreenGl::FreeFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
}

void OffscreenGl::Resize(int width, int height) {
    // Done before the size check, so an unchanged size still ends up current and bound, and the GL
    // calls below reach this context.
    Bind();
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Compares clamped sizes: 0x0 after 1x1 is no change.
    if (width == width_ && height == height_) return;
    FreeFramebuffer();
    width_ = width;
    height_ = height;
    MakeFramebuffer();
}

void OffscreenGl::Bind() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

}  // namespace engine
