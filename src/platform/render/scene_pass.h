// The 3D pass: clears to the main camera's background and draws every active, visible Renderer of the
// scene through that camera (renderer.h names the meshes), then the soft shadows under the balls and
// the figures, the see-through objects back to front, and the particles of every effect as glowing
// squares facing the camera.
//
// The meshes are generated once and kept on the GPU; a frame only walks the scene graph, sets a few
// uniforms per object and refills the small dynamic buffers of the nets, the shadows and the
// particles, whose memory is kept from frame to frame.
#pragma once

#include <memory>

namespace engine {

class Engine;
class Log;
class GlTextures;
struct FrameStats;

class ScenePass {
public:
    ScenePass(Log& log, GlTextures& textures);
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    // Draws into the bound framebuffer of width x height pixels. Without a main camera it only clears.
    void Draw(Engine& engine, int width, int height, FrameStats& stats);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
