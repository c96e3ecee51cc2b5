/*
 * Checks the context, builds the textures and the two passes, and runs them in a fixed order for
 * each frame. The 3D pass clears the framebuffer and draws first, and the UI pass then draws over
 * it; both add to the same FrameStats, which start from zero in each frame. ReadPixels copies a
 * finished frame back to the CPU.
 */
#include "platform/render/render_service.h"

#include <epoxy/gl.h>

#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl_textures.h"
#include "platform/render/scene_pass.h"
#include "platform/render/ui_pass.h"

namespace engine {

std::unique_ptr<RenderService> RenderService::Create(Log& log) {
    const int version = epoxy_gl_version();
    // epoxy reports the version as ten times the major number plus the minor, so 33 is 3.3.
    if (epoxy_is_desktop_gl() == 0 || version < 33) {
        log.Write("renderer: OpenGL 3.3 core is needed, the context offers " + std::to_string(version / 10) + "." +
                  std::to_string(version % 10) + (epoxy_is_desktop_gl() ? "" : " ES") + "; nothing is drawn");
        return nullptr;
    }
    std::unique_ptr<RenderService> r(new RenderService(log));
    // The textures come first because both passes are handed a reference to them.
    r->textures_ = std::make_unique<GlTextures>();
    r->scene_ = std::make_unique<ScenePass>(log, *r->textures_);
    r->ui_ = std::make_unique<UiPass>(log, *r->textures_);
    return r;
}

RenderService::RenderService(Log& log) : log_(log) {}

// The passes and the textures hold GL objects: free them while the context is still there, passes
// before the textures they draw with.
RenderService::~RenderService() {
    ui_.reset();
    scene_.reset();
    textures_.reset();
}

void RenderService::DrawFrame(Engine& engine, int width, int height) {
    stats_ = {};
    glViewport(0, 0, width, height);
    scene_->Draw(engine, width, height, stats_);
    ui_->Draw(engine, width, height, stats_);
    textures_->EndFrame();
}

std::vector<uint8_t> RenderService::ReadPixels(int width, int height) const {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> out(bottomUp.size());
    // GL returns the bottom row first, so the rows are reversed: with a height of 3, output row 0
    // comes from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

}  // namespace engine
