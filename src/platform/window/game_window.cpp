#include "platform/window/game_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/render_service.h"
#include "platform/window/gl_driver_pin.h"

namespace engine {

namespace {

SDL_Window* AsWindow(void* w) { return static_cast<SDL_Window*>(w); }

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool IsFingerEvent(uint32_t type) {
    return type == SDL_FINGERDOWN || type == SDL_FINGERMOTION || type == SDL_FINGERUP;
}

std::string GlText(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "?";
}

std::string Hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", v);
    return buf;
}

}  // namespace

std::variant<std::unique_ptr<GameWindow>, WindowError> GameWindow::Open(const WindowOptions& options) {
    // Without a display SDL would go looking for one (and may settle on a driver that has no windows):
    // say so plainly instead. A video driver named explicitly (the offscreen one in tests) is trusted.
    if (!EnvSet("SDL_VIDEODRIVER") && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"))
        return WindowError{true, "neither DISPLAY nor WAYLAND_DISPLAY is set"};
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return WindowError{true, SDL_GetError()};

    std::unique_ptr<GameWindow> w(new GameWindow());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    const int width = std::max(options.width, 1), height = std::max(options.height, 1);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags | SDL_WINDOW_OPENGL);
    if (!w->window_) {
        // No OpenGL to be had: a window without it still lets the game run, undrawn.
        w->glFault_ = std::string("no OpenGL window: ") + SDL_GetError();
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, flags);
        if (!w->window_) {
            WindowError error{false, std::string("no window: ") + SDL_GetError()};
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return error;
        }
    } else {
        w->context_ = SDL_GL_CreateContext(AsWindow(w->window_));
        if (!w->context_) {
            w->glFault_ = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        } else {
            KeepGlDriversLoaded();
            // Vsync paces the frames where the system offers it; where it does not (-1), the frame
            // cap alone does.
            w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
        }
    }
    w->UpdateGeometry();
    return w;
}

GameWindow::~GameWindow() {
    FreeRenderer();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(AsWindow(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void GameWindow::FreeRenderer() {
    if (!renderer_) return;
    // Its GL objects are freed with its context current. A context that can no longer be made
    // current cannot free them: they are left to the driver rather than calling GL with no context.
    if (context_ && SDL_GL_MakeCurrent(AsWindow(window_), static_cast<SDL_GLContext>(context_)) == 0) {
        if (frameFence_) glDeleteSync(static_cast<GLsync>(frameFence_));
        frameFence_ = nullptr;
        renderer_.reset();
    } else {
        (void)renderer_.release();
    }
}

void GameWindow::Attach(Engine& engine) {
    engine_ = &engine;
    Log& log = engine.log();
    const WindowGeometry& g = geometry();
    log.Write("window: " + std::to_string(g.windowWidth) + "x" + std::to_string(g.windowHeight) + " points, " +
              std::to_string(g.drawableWidth) + "x" + std::to_string(g.drawableHeight) + " pixels");
    if (!context_) {
        log.Write("window: " + glFault_ + "; the game runs without drawing");
    } else {
        SDL_GL_MakeCurrent(AsWindow(window_), static_cast<SDL_GLContext>(context_));
        log.Write("window: OpenGL " + GlText(GL_VERSION) + " on " + GlText(GL_RENDERER) +
                  (vsync_ ? ", vsync on" : ", no vsync"));
        try {
            renderer_ = RenderService::Create(log);
        } catch (const std::exception& e) {
            log.Write(std::string("window: the renderer could not be created: ") + e.what());
        }
        if (!renderer_) log.Write("window: no renderer; the game runs without drawing");
    }
    // The engine was made with the size asked for: it learns the real one now.
    if (auto* input = engine.Get<Input>()) input->SetScreenSize(g.drawableWidth, g.drawableHeight);
    if (auto* device = engine.Get<Device>()) device->SetScreenSize(g.drawableWidth, g.drawableHeight);
    appliedSleep_.reset();
    FollowDeviceSettings();
}

void GameWindow::Detach() {
    FreeRenderer();
    engine_ = nullptr;
}

void GameWindow::UpdateGeometry() {
    WindowGeometry g;
    SDL_GetWindowSize(AsWindow(window_), &g.windowWidth, &g.windowHeight);
    if (context_)
        SDL_GL_GetDrawableSize(AsWindow(window_), &g.drawableWidth, &g.drawableHeight);
    else
        SDL_GetWindowSizeInPixels(AsWindow(window_), &g.drawableWidth, &g.drawableHeight);
    // A window dragged down to nothing (or minimised on some systems) still leaves the game a screen.
    g.windowWidth = std::max(g.windowWidth, 1);
    g.windowHeight = std::max(g.windowHeight, 1);
    g.drawableWidth = std::max(g.drawableWidth, 1);
    g.drawableHeight = std::max(g.drawableHeight, 1);
    const WindowGeometry& old = translator_.geometry();
    const bool screenChanged = g.drawableWidth != old.drawableWidth || g.drawableHeight != old.drawableHeight;
    translator_.SetGeometry(g);
    if (!screenChanged || !engine_) return;
    if (auto* input = engine_->Get<Input>()) input->SetScreenSize(g.drawableWidth, g.drawableHeight);
    if (auto* device = engine_->Get<Device>()) device->SetScreenSize(g.drawableWidth, g.drawableHeight);
}

void GameWindow::FollowDeviceSettings() {
    if (!engine_) return;
    const Device* device = engine_->Get<Device>();
    const SleepTimeout sleep = device ? device->sleepTimeout() : SleepTimeout::SystemSetting;
    if (appliedSleep_ == sleep) return;
    appliedSleep_ = sleep;
    if (sleep == SleepTimeout::NeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool GameWindow::PumpEvents() {
    UpdateGeometry();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)) {
            // Positions that follow in the queue are in the new size.
            UpdateGeometry();
            continue;
        }
        // A touchpad's fingers are not on the screen: only a touch screen's are the pointer.
        if (IsFingerEvent(event.type) && SDL_GetTouchDeviceType(event.tfinger.touchId) != SDL_TOUCH_DEVICE_DIRECT)
            continue;
        const auto action = translator_.Translate(event);
        if (!action || quit_) continue;
        if (action->kind == WindowAction::Kind::Quit) {
            quit_ = true;
            continue;
        }
        if (engine_) ApplyWindowAction(*engine_, *action);
    }
    FollowDeviceSettings();
    return !quit_;
}

void GameWindow::LoseContext(const std::string& why) {
    if (contextLost_) return;
    contextLost_ = true;
    if (engine_) engine_->log().Write("window: the OpenGL context was lost (" + why + "); the game goes on without drawing");
}

void GameWindow::Present() {
    if (!engine_ || !drawing()) return;
    if (SDL_GetWindowFlags(AsWindow(window_)) & SDL_WINDOW_MINIMIZED) return;
    auto* context = static_cast<SDL_GLContext>(context_);
    if (SDL_GL_GetCurrentContext() != context && SDL_GL_MakeCurrent(AsWindow(window_), context) != 0) {
        LoseContext(std::string("it cannot be made current: ") + SDL_GetError());
        return;
    }
    const WindowGeometry& g = geometry();
    // At most one frame in the driver's hands: a software rasteriser (llvmpipe) otherwise queues
    // frame after frame behind an unsynchronised swap, each holding its binned commands (60 MB more
    // at 720x1280), and the picture shown lags the game by as many frames.
    if (frameFence_) {
        glClientWaitSync(static_cast<GLsync>(frameFence_), GL_SYNC_FLUSH_COMMANDS_BIT, 100'000'000);
        glDeleteSync(static_cast<GLsync>(frameFence_));
        frameFence_ = nullptr;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    try {
        renderer_->DrawFrame(*engine_, g.drawableWidth, g.drawableHeight);
    } catch (const std::exception& e) {
        LoseContext(std::string("drawing failed: ") + e.what());
        return;
    }
    // Only a lost context stops the drawing; another error is worth one line for whoever draws.
    for (int i = 0; i < 8; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        if (error == GL_CONTEXT_LOST) {
            LoseContext("the driver reset it");
            return;
        }
        if (!glErrorLogged_) {
            glErrorLogged_ = true;
            engine_->log().Write("window: OpenGL error " + Hex(error) + " after a frame (reported once)");
        }
    }
    SDL_GL_SwapWindow(AsWindow(window_));
    frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    ++framesDrawn_;
}

}  // namespace engine
