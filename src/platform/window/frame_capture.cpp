/*
 * Turns the engine's current frame into a PNG and reports failure as text, not as an exception.
 * Capture fixes the size, has Prepare build or reuse the context and renderer, then draws, reads
 * back and writes, with the offscreen framebuffer bound throughout.
 */
#include "platform/window/frame_capture.h"

#include <algorithm>
#include <exception>
#include <variant>

#include "platform/core/log.h"
#include "platform/render/render_service.h"
#include "platform/window/offscreen_gl.h"
#include "platform/window/png_file.h"

namespace engine {

FrameCapture::FrameCapture(Log& log) : log_(log) {}

FrameCapture::~FrameCapture() {
    // The renderer's GL objects go while their context is current; the context after them.
    if (gl_) gl_->Bind();
    renderer_.reset();
    gl_.reset();
}

// An empty result means the context is bound and sized, ready for drawing.
std::optional<std::string> FrameCapture::Prepare(int width, int height) {
    if (unavailable_) return unavailable_;
    if (!gl_) {
        auto made = OffscreenGl::Create(width, height);
        if (auto* error = std::get_if<std::string>(&made)) {
            unavailable_ = "no OpenGL context for screenshots: " + *error;
            log_.Write("screenshot: " + *unavailable_);
            return unavailable_;
        }
        gl_ = std::move(std::get<std::unique_ptr<OffscreenGl>>(made));
        renderer_ = RenderService::Create(log_);
        if (!renderer_) {
            unavailable_ = std::string("no renderer on the offscreen OpenGL context (see the log)");
            return unavailable_;
        }
    }
    // Runs on every capture, even just after Create, because DrawFrame and ReadPixels rely on this
    // binding.
    gl_->Resize(width, height);  // binds it too
    return std::nullopt;
}

std::optional<std::string> FrameCapture::Capture(Engine& engine, int width, int height, const std::string& path) {
    // Clamped before anything uses them, so framebuffer, drawing and PNG agree: 0x720 becomes
    // 1x720 in all three.
    width = std::max(width, 1);
    height = std::max(height, 1);
    try {
        if (auto error = Prepare(width, height)) return error;
        renderer_->DrawFrame(engine, width, height);
        // WritePng's own result is passed on, so a failed write reaches the caller.
        return WritePng(path, width, height, renderer_->ReadPixels(width, height));
    } catch (const std::exception& e) {
        return std::string("the frame could not be drawn: ") + e.what();
    } catch (...) {
        return std::string("the frame could not be drawn");
    }
}

}  // namespace engine
