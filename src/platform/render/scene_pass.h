// The 3D pass: clears to the main camera's background and draws every active Renderer of the scene
// through it, with the cloth net, the balls' shadows and the visible effects.
#pragma once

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

    void Draw(Engine& engine, int width, int height, FrameStats& stats);

private:
    Log& log_;
    GlTextures& textures_;
};

}  // namespace engine
