#include "content/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using engine::Color;

constexpr Color kPalette[] = {
    {0.93f, 0.45f, 0.13f}, {0.85f, 0.20f, 0.25f}, {0.20f, 0.55f, 0.90f}, {0.25f, 0.75f, 0.35f},
    {0.95f, 0.80f, 0.20f}, {0.60f, 0.30f, 0.80f}, {0.10f, 0.70f, 0.70f}, {0.95f, 0.55f, 0.70f},
    {0.45f, 0.45f, 0.50f}, {0.80f, 0.65f, 0.30f}, {0.15f, 0.25f, 0.55f}, {0.75f, 0.90f, 0.95f},
    {0.20f, 0.20f, 0.20f},
};

uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

Color Pick(uint32_t h) { return kPalette[h % (sizeof kPalette / sizeof kPalette[0])]; }

Color Mix(Color a, Color b, float t) { return engine::Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

// Draws a texture by calling `shade(u, v)` (0..1, v down) for every pixel.
template <class F>
engine::TexturePtr Draw(const std::string& name, int w, int h, F shade) {
    auto t = std::make_shared<engine::Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    t->rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    auto to8 = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = shade((static_cast<float>(x) + 0.5f) / static_cast<float>(w), (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            t->rgba[i] = to8(c.r);
            t->rgba[i + 1] = to8(c.g);
            t->rgba[i + 2] = to8(c.b);
            t->rgba[i + 3] = to8(c.a);
        }
    return t;
}

// A ball's surface: its base colour, the seams of a basketball, and a second colour in bands.
Color BallSurface(float u, float v, Color base, Color accent, int pattern) {
    float seam = std::min({std::fabs(u - 0.5f), std::fabs(v - 0.5f), std::fabs(std::fabs(u - 0.5f) - 0.25f)});
    Color c = base;
    if (pattern % 3 == 1 && std::fmod(v * 6.0f, 2.0f) < 1.0f) c = Mix(base, accent, 0.7f);
    if (pattern % 3 == 2 && std::fmod((u + v) * 5.0f, 2.0f) < 1.0f) c = Mix(base, accent, 0.6f);
    if (seam < 0.015f) c = Color{0.08f, 0.06f, 0.05f};
    return c;
}

}  // namespace

engine::TexturePtr BallTexture(const std::string& name, int ballId) {
    uint32_t h = Hash(name);
    Color base = kPalette[static_cast<size_t>(ballId) % 13];
    Color accent = Pick(h >> 8);
    return Draw(name, 64, 32, [&](float u, float v) { return BallSurface(u, v, base, accent, ballId); });
}

engine::SpritePtr BallPicture(const std::string& name, int ballId) {
    uint32_t h = Hash(name);
    Color base = kPalette[static_cast<size_t>(ballId) % 13];
    Color accent = Pick(h >> 8);
    auto tex = Draw(name, 64, 64, [&](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy);
        if (r > 0.47f) return Color::clear();
        float light = 1.0f - 0.6f * std::clamp((dx + dy + 0.5f) * 0.8f, 0.0f, 1.0f) * r * 2.0f;
        Color c = BallSurface(u, v, base, accent, ballId);
        return Color{c.r * light, c.g * light, c.b * light, 1};
    });
    return engine::MakeSprite(tex, name);
}

engine::SpritePtr CourtPicture(const std::string& name, int courtId) {
    Color top = Pick(Hash(name)), floor = courtId % 2 == 0 ? Color{0.80f, 0.55f, 0.30f} : Color{0.95f, 0.85f, 0.60f};
    auto tex = Draw(name, 96, 64, [&](float u, float v) {
        if (v < 0.55f) return Mix(top, Color::white(), v);
        Color c = floor;
        if (std::fabs(u - 0.5f) < 0.01f || std::fabs(v - 0.75f) < 0.01f) c = Color::white();
        return c;
    });
    return engine::MakeSprite(tex, name);
}

engine::SpritePtr TitlePicture(const std::string& name, int courtId) {
    Color c = kPalette[static_cast<size_t>(courtId) % 13];
    auto tex = Draw(name, 64, 16, [&](float u, float v) {
        float edge = std::min({u, 1 - u, v, 1 - v});
        return edge < 0.06f ? Color::white() : c;
    });
    return engine::MakeSprite(tex, name);
}

engine::SpritePtr AvatarPicture(const std::string& name, int index) {
    uint32_t h = Hash(name) + static_cast<uint32_t>(index) * 7919u;
    Color back = Pick(h), face = Color{0.96f, 0.80f, 0.64f}, hair = Pick(h >> 5);
    auto tex = Draw(name, 64, 64, [&](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.42f;
        if (dx * dx + dy * dy < 0.05f) return v < 0.30f ? hair : face;
        float sx = u - 0.5f, sy = v - 1.0f;
        if (sx * sx + sy * sy < 0.14f) return hair;
        return back;
    });
    return engine::MakeSprite(tex, name);
}

engine::SpritePtr PanelPicture(Color fill) {
    auto tex = Draw("Panel", 32, 32, [&](float u, float v) {
        float edge = std::min({u, 1 - u, v, 1 - v});
        return edge < 0.08f ? Mix(fill, Color::black(), 0.3f) : fill;
    });
    return engine::MakeSprite(tex, "Panel");
}

engine::SpritePtr CirclePicture(const std::string& name, Color fill) {
    auto tex = Draw(name, 32, 32, [&](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        return dx * dx + dy * dy < 0.24f ? fill : Color::clear();
    });
    return engine::MakeSprite(tex, name);
}
