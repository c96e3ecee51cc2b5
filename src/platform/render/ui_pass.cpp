#include "platform/render/ui_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/anim/particle_system.h"
#include "platform/render/gl_textures.h"
#include "platform/render/render_service.h"
#include "platform/render/text_cache.h"
#include "platform/render/text_fonts.h"
#include "platform/render/ui_batch.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_space.h"

namespace engine {
namespace {

// How much a held button's image darkens: the usual pressed tint of a phone UI toolkit.
constexpr float kPressedTint = 200.0f / 255.0f;

// A particle system on the UI (a winner's sparkle, a burst of coins) simulates in world units from
// its object's transform; on a canvas one world unit is drawn as this many layout units, so its
// speeds and sizes read as they would on a court a few metres away.
constexpr float kUiUnitsPerWorldUnit = 100.0f;

// A white disc fading to transparent at its rim.
TexturePtr MakeSpark() {
    constexpr int kSize = 32;
    auto t = std::make_shared<Texture>();
    t->name = "UiSpark";
    t->width = t->height = kSize;
    t->rgba.resize(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = d >= 1 ? 0.0f : (1 - d) * (1 - d);
            uint8_t* px = &t->rgba[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    return t;
}

template <class T>
T* Enabled(const GameObject* obj) {
    T* c = obj->GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

bool Meets(const Rect& r, const UiClip& clip) {
    return !Intersect(ClipOf(r), clip).empty();
}

}  // namespace

UiPass::UiPass(Log& log, GlTextures& textures) : UiPass(log, textures, TextFonts::kDefaultDirectory) {}

UiPass::UiPass(Log& log, GlTextures& textures, std::string fontDirectory)
    : textures_(textures),
      fonts_(std::make_unique<TextFonts>(log, std::move(fontDirectory))),
      texts_(std::make_unique<TextCache>(*fonts_)),
      batch_(std::make_unique<UiBatch>(log)) {
    canvases_.reserve(16);
}

// The cache's pictures go before the fonts that drew them; nothing of SDL_ttf outlives the fonts.
UiPass::~UiPass() {
    texts_.reset();
    fonts_.reset();
}

void UiPass::Collect(GameObject* obj) {
    if (!obj->alive() || !obj->activeSelf()) return;
    if (Canvas* c = obj->GetComponent<Canvas>()) {
        // A canvas under this one is part of it, drawn in its place; a disabled one shows nothing.
        if (c->enabled()) canvases_.push_back(c);
        return;
    }
    for (GameObject* child : obj->transform().children()) Collect(child);
}

void UiPass::Draw(Engine& engine, int width, int height, FrameStats& stats) {
    if (!batch_->ready() || width <= 0 || height <= 0) return;
    canvases_.clear();
    engine.ForEachRoot([&](GameObject* root) { Collect(root); });
    // Lowest order first; equal orders keep hierarchy order (a stable insertion sort: few canvases,
    // and no buffer to allocate).
    for (size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        size_t j = i;
        for (; j > 0 && canvases_[j - 1]->sortingOrder > c->sortingOrder; --j)
            canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }

    pressedImage_ = nullptr;
    if (const UiEvents* events = engine.Get<UiEvents>())
        if (const Button* held = events->heldButton(); held && held->IsInteractable())
            pressedImage_ = held->targetGraphic.get();

    batch_->Begin(width, height);
    for (Canvas* canvas : canvases_) Walk(canvas->gameObject(), true, canvas->ScaleFactor(), stats);
    stats.drawCalls += batch_->Flush();
    texts_->Sweep();
    for (auto it = opacity_.begin(); it != opacity_.end();)
        it = it->second.source.expired() ? opacity_.erase(it) : ++it;
}

void UiPass::Walk(GameObject* obj, bool canvasRoot, float canvasScale, FrameStats& stats) {
    if (!obj->alive() || !obj->activeSelf()) return;
    if (!canvasRoot) {
        const auto* nested = obj->GetComponent<Canvas>();
        if (nested && !nested->enabled()) return;
    }
    const auto* rt = obj->GetComponent<RectTransform>();
    const Image* image = rt || canvasRoot ? Enabled<Image>(obj) : nullptr;
    const Text* text = rt || canvasRoot ? Enabled<Text>(obj) : nullptr;
    const Mask* mask = rt ? Enabled<Mask>(obj) : nullptr;
    const bool clips = mask || (rt && Enabled<RectMask2D>(obj));
    const ParticleSystem* particles = Enabled<ParticleSystem>(obj);
    const UiClip outer = batch_->clip();
    if (particles && particles->particleCount() > 0) DrawParticles(*particles, UiSpaceOf(obj));
    if (image || text || clips) {
        const UiSpace space = UiSpaceOf(obj);
        const Rect screen = space.Screen();
        if (image && !(mask && !mask->showMaskGraphic) && Meets(screen, outer))
            DrawImage(*image, screen, rt ? rt->pivot : Vec2{0.5f, 0.5f});
        if (text) DrawText(*text, space, screen, canvasScale, stats);
        if (clips) {
            const UiClip inner = Intersect(outer, ClipOf(screen));
            if (inner.empty()) return;  // nothing below can show: skip the whole subtree
            batch_->SetClip(inner);
        }
    }
    for (GameObject* child : obj->transform().children()) Walk(child, false, canvasScale, stats);
    batch_->SetClip(outer);
}

void UiPass::DrawParticles(const ParticleSystem& particles, const UiSpace& space) {
    if (!spark_) spark_ = MakeSpark();
    const GLuint texture = textures_.Get(spark_);
    const Vec3 emitter = particles.transform().position();
    const Vec2 perWorld = space.scale * kUiUnitsPerWorldUnit;
    const float half = particles.startSize * kUiUnitsPerWorldUnit * 0.5f;
    for (const Particle& p : particles.particles()) {
        const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        Color c = particles.startColor;
        c.a *= 1.0f - life;  // fades out over its life
        const Vec3 d = p.position - emitter;
        const Vec2 at{space.origin.x + d.x * perWorld.x, space.origin.y + d.y * perWorld.y};
        const Rect r{at.x - half * space.scale.x, at.y - half * space.scale.y, 2 * half * space.scale.x,
                     2 * half * space.scale.y};
        if (!Meets(r, batch_->clip())) continue;
        const size_t first = batch_->vertices().size();
        AppendImage(r, SpriteUv(nullptr), ToRgba(c), UiFill{}, batch_->vertices());
        batch_->Add(texture, first, false);
    }
}

void UiPass::DrawImage(const Image& image, const Rect& screen, Vec2 pivot) {
    const Sprite* sprite = image.sprite.get();
    Rect r = screen;
    if (image.preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0)
        r = FitAspect(r, sprite->rect.width / sprite->rect.height, pivot);
    UiFill fill;
    if (image.type == ImageType::Filled) {
        fill.filled = true;
        fill.method = image.fillMethod;
        fill.origin = image.fillOrigin;
        fill.clockwise = image.fillClockwise;
        fill.amount = image.fill();
    }
    Color c = image.color;
    if (&image == pressedImage_) c = {c.r * kPressedTint, c.g * kPressedTint, c.b * kPressedTint, c.a};
    const GLuint texture = sprite ? textures_.Get(sprite->texture) : textures_.White();
    const size_t first = batch_->vertices().size();
    AppendImage(r, SpriteUv(sprite), ToRgba(c), fill, batch_->vertices());
    batch_->Add(texture, first, !sprite || Opaque(sprite->texture));
}

bool UiPass::Opaque(const TexturePtr& texture) {
    // What GlTextures draws as plain white.
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() < static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4)
        return true;
    auto [it, added] = opacity_.try_emplace(texture.get());
    Opacity& o = it->second;
    if (!added && o.version == texture->version && o.source.lock() == texture) return o.opaque;
    o.source = texture;
    o.version = texture->version;
    o.opaque = true;
    const size_t n = static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4;
    for (size_t i = 3; i < n && o.opaque; i += 4) o.opaque = texture->rgba[i] == 255;
    return o.opaque;
}

void UiPass::DrawText(const Text& text, const UiSpace& space, const Rect& screen, float canvasScale,
                      FrameStats& stats) {
    // Glyphs are drawn at the canvas scale, so they are sharp on any screen; a scale of the objects
    // on top of it (a popping panel) stretches the picture instead of drawing it again each frame.
    const Vec2 rectPixels{std::abs(space.local.width) * canvasScale,
                          std::abs(space.local.height) * canvasScale};
    bool rendered = false;
    const TextCache::Picture& picture = texts_->Get(text, rectPixels, canvasScale, rendered);
    if (rendered) ++stats.textRenders;
    if (picture.width <= 0 || picture.height <= 0) return;

    const float ex = canvasScale > 0 ? std::abs(space.scale.x) / canvasScale : 1.0f;
    const float ey = canvasScale > 0 ? std::abs(space.scale.y) / canvasScale : 1.0f;
    const auto w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
    const int column = AnchorColumn(text.alignment), row = AnchorRow(text.alignment);
    const float bx = std::round(column == 0 ? 0 : column == 1 ? (rectPixels.x - w) * 0.5f : rectPixels.x - w);
    const float by = std::round(row == 0 ? 0 : row == 1 ? (rectPixels.y - h) * 0.5f : rectPixels.y - h);
    float x0 = screen.x + bx * ex;
    float top = screen.y + screen.height - by * ey;
    if (std::abs(ex - 1) < 1e-3f && std::abs(ey - 1) < 1e-3f) {
        // One texel a pixel: on whole pixels the picture is copied, not resampled.
        x0 = std::round(x0);
        top = std::round(top);
    }
    const Rect quad{x0, top - h * ey, w * ex, h * ey};
    if (!Meets(quad, batch_->clip())) return;
    ++stats.texts;
    const GLuint texture = textures_.Get(picture.texture);
    const size_t first = batch_->vertices().size();
    AppendImage(quad, UiUv{}, UiRgba{}, UiFill{}, batch_->vertices());
    batch_->Add(texture, first);
}

}  // namespace engine
