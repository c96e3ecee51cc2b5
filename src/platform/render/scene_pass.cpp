#include "platform/render/scene_pass.h"

#include <epoxy/gl.h>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/gl_textures.h"
#include "platform/render/render_service.h"

namespace engine {

ScenePass::ScenePass(Log& log, GlTextures& textures) : log_(log), textures_(textures) {}
ScenePass::~ScenePass() = default;

void ScenePass::Draw(Engine& engine, int, int, FrameStats&) {
    Color bg{0.1f, 0.1f, 0.12f, 1};
    if (Camera* cam = Camera::main(engine)) bg = cam->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace engine
