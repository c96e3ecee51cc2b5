// The UI pass: every active root canvas, lowest sortingOrder first, drawn over the 3D court from the
// rect transforms: images, texts, sliders, buttons, masks.
#pragma once

namespace engine {

class Engine;
class Log;
class GlTextures;
struct FrameStats;

class UiPass {
public:
    UiPass(Log& log, GlTextures& textures);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    void Draw(Engine& engine, int width, int height, FrameStats& stats);

private:
    Log& log_;
    GlTextures& textures_;
};

}  // namespace engine
