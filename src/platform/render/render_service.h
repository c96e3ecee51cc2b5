// The renderer service: draws what the scene graph holds into the current OpenGL 3.3 core context,
// first the 3D court through each enabled camera (ScenePass), then every root canvas on top (UiPass).
// The game code never draws; it sets renderers, materials, images and texts, and this reads them.
//
// Headless runs have no renderer. A window creates one after its GL context; a screenshot makes one
// on SDL's offscreen driver. Every call needs that context current on the calling thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Engine;
class Log;
class GlTextures;
class ScenePass;
class UiPass;

struct FrameStats {
    int drawCalls = 0;
    int texts = 0;       // texts drawn this frame
    int textRenders = 0; // texts rasterised again this frame (new or changed)
};

class RenderService {
public:
    // Null, with a log line, when the context lacks what the renderer needs (GL 3.3 core).
    static std::unique_ptr<RenderService> Create(Log& log);
    ~RenderService();

    // Draws one frame into the bound framebuffer of `width` x `height` pixels.
    void DrawFrame(Engine& engine, int width, int height);
    // The bound framebuffer's pixels as RGBA, rows top to bottom, alpha 255.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

    const FrameStats& stats() const { return stats_; }

private:
    explicit RenderService(Log& log);
    Log& log_;
    std::unique_ptr<GlTextures> textures_;
    std::unique_ptr<ScenePass> scene_;
    std::unique_ptr<UiPass> ui_;
    FrameStats stats_;
};

}  // namespace engine
