// An OpenGL 3.3 core context without a display: SDL's offscreen video driver (EGL on Mesa), drawing
// into a framebuffer object of the asked size. Headless screenshots and the renderer's tests use it.
// Only one SDL video driver can be up in a process: in a process that already runs a window, use
// that window's context instead.
#pragma once

#include <memory>
#include <string>
#include <variant>

namespace engine {

class OffscreenGl {
public:
    // The context, current on this thread, with its framebuffer of width x height bound; or a message
    // saying why there is none (no offscreen driver, no GL 3.3 core).
    static std::variant<std::unique_ptr<OffscreenGl>, std::string> Create(int width, int height);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    // A new framebuffer size (the screen was resized); bound afterwards.
    void Resize(int width, int height);
    // Makes the context current and binds its framebuffer.
    void Bind();
    int width() const { return width_; }
    int height() const { return height_; }

private:
    OffscreenGl() = default;
    void MakeFramebuffer();
    void FreeFramebuffer();
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    bool ownsVideo_ = false;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
