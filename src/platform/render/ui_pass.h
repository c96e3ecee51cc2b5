// The UI pass: every active root canvas, lowest sortingOrder first (equal orders in hierarchy order),
// drawn over the 3D court from the rect transforms, each canvas's objects in hierarchy order (a parent
// before its children, children in order), alpha blended.
//
// What it draws: enabled Images (the sprite, or a plain rectangle without one, tinted by the colour;
// preserveAspect; Filled by the horizontal, vertical and radial methods; Sliced and Tiled as Simple, a
// sprite having no borders), enabled Texts (text_cache.h; wrapped at the rectangle's width and aligned
// in it, while lines that do not fit its height still show, so no text is lost), and so the parts of
// sliders, which are ordinary images. A Button's target image is darkened while the press that started on the button is
// held over it. An enabled Mask or RectMask2D clips its children to its rectangle (a Mask's graphic is
// drawn unless showMaskGraphic is off); nested masks clip to their overlap, and what lies wholly
// outside is not drawn at all. A disabled nested Canvas hides its subtree.
//
// Everything goes into one vertex buffer per frame; a draw call starts only where the texture or the
// clip changes. Once the UI's texts are drawn, a frame allocates nothing but the engine's list of roots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/image/picture.h"

namespace engine {

class Canvas;
class Engine;
class GameObject;
class Image;
class Log;
class GlTextures;
class ParticleSystem;
class Text;
class TextCache;
class TextFonts;
class UiBatch;
struct FrameStats;
struct UiSpace;

class UiPass {
  public:
    UiPass(Log& log, GlTextures& textures);
    // With the DejaVu files looked for in `fontDirectory` (ending in '/') instead of the system's.
    UiPass(Log& log, GlTextures& textures, std::string fontDirectory);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    void Draw(Engine& engine, int width, int height, FrameStats& stats);

  private:
    void Collect(GameObject* obj);
    void Walk(GameObject* obj, bool canvasRoot, float canvasScale, FrameStats& stats);
    void DrawImage(const Image& image, const Rect& screen, Vec2 pivot);
    void DrawText(const Text& text, const UiSpace& space, const Rect& screen, float canvasScale,
                  FrameStats& stats);
    void DrawParticles(const ParticleSystem& particles, const UiSpace& space);
    // Whether every texel of the texture the GPU will use for it has alpha 1 (scanned once a version).
    bool Opaque(const TexturePtr& texture);

    GlTextures& textures_;
    std::unique_ptr<TextFonts> fonts_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<UiBatch> batch_;
    std::vector<Canvas*> canvases_;
    const Image* pressedImage_ = nullptr;
    TexturePtr spark_;  // the soft round picture of a UI particle
    struct Opacity {
        std::weak_ptr<Texture> source;
        uint64_t version = 0;
        bool opaque = false;
    };
    std::unordered_map<const Texture*, Opacity> opacity_;
};

}  // namespace engine
