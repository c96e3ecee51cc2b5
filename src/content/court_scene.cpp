// The court scenes: the floor, the backboard, the rim with its net and its two triggers, the match
// camera, the court's interface (scores, timer, power bar, messages, pause dialog, error box), and the
// templates of the player's ball and the rival's ball. Every object the match reaches through a field
// carries that field's name, so a person reading the scene, and the driver, find it by that name.
#include "content/court_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "content/court_walkers.h"
#include "content/paint.h"
#include "content/pictures.h"
#include "content/ui_builders.h"
#include "game_state/internet_error.h"
#include "match/ai_player.h"
#include "match/ball.h"
#include "match/camera_position.h"
#include "match/game_manager.h"
#include "match/tutorial_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/cloth/cloth.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/slider.h"

namespace {

using content::AddImage;
using content::AddText;
using content::MakeButton;
using content::MakeCanvas;
using content::MakeFill;
using content::MakeUi;
using engine::Color;
using engine::Vec2;
using engine::Vec3;

engine::GameObject* Solid(engine::Engine& e, const char* name, const char* tag, Vec3 at, Vec3 size,
                          float bounciness, engine::GameObject* parent = nullptr) {
    engine::GameObject* obj = e.CreateObject(name, parent);
    obj->SetTag(tag);
    obj->transform().localPosition = at;
    auto* box = obj->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->material.bounciness = bounciness;
    auto* renderer = obj->AddComponent<engine::Renderer>();
    renderer->mesh = "box";
    renderer->size = size;  // drawn as the box it collides as
    return obj;
}

engine::GameObject* Trigger(engine::Engine& e, const char* name, const char* tag, Vec3 at, Vec3 size) {
    engine::GameObject* obj = e.CreateObject(name);
    obj->SetTag(tag);
    obj->transform().localPosition = at;
    auto* box = obj->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return obj;
}

engine::ParticleSystem* Effect(engine::Engine& e, const char* name, engine::GameObject* parent, float duration) {
    auto* ps = e.CreateObject(name, parent)->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = duration;
    return ps;
}

// ---- The court's looks: pictures, materials and the decorative objects around the court ----
//
// Everything here is for the eye only: no colliders, no triggers, names the match never looks up.
// The pictures are generated once per process and shared by every court that shows them, as a court
// is built again on every visit.

enum class Ground { Asphalt, Grass, Sand, Concrete, Wood };
enum class Backdrop { Wall, Park, City, Harbour, Beach, Arena };

struct CourtLook {
    Color sky;                  // the camera's background
    Ground ground = Ground::Asphalt;
    Color surface, key, lines;  // the painted court
    Backdrop backdrop = Backdrop::City;
    bool night = false;
    bool road = true;           // the street (or promenade) behind the court where the traffic goes
};

// A court's look from its scene's number ("StageB05" is the fifth court); a name without one falls
// back on its music, beach or city.
CourtLook LookOf(const std::string& scene, MusicTrack music) {
    int number = 0;
    for (char c : scene)
        if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
    const Color blueSky{0.55f, 0.74f, 0.93f}, beachSky{0.47f, 0.76f, 0.98f};
    const Color white = Color::white();
    switch (number) {
        case 1: return {blueSky, Ground::Asphalt, {0.22f, 0.42f, 0.58f}, {0.72f, 0.28f, 0.20f}, white, Backdrop::Wall};
        case 2: return {blueSky, Ground::Grass, {0.30f, 0.52f, 0.34f}, {0.20f, 0.34f, 0.58f}, white, Backdrop::Park};
        case 3: return {blueSky, Ground::Asphalt, {0.58f, 0.32f, 0.22f}, {0.20f, 0.30f, 0.50f}, white, Backdrop::City};
        case 4: return {blueSky, Ground::Concrete, {0.20f, 0.40f, 0.55f}, {0.85f, 0.60f, 0.20f}, white, Backdrop::Harbour};
        case 5: return {beachSky, Ground::Sand, {0.90f, 0.55f, 0.25f}, {0.15f, 0.55f, 0.65f}, white, Backdrop::Beach};
        case 6: return {beachSky, Ground::Sand, {0.20f, 0.60f, 0.62f}, {0.95f, 0.75f, 0.30f}, white, Backdrop::Beach};
        case 7:
            return {{0.04f, 0.05f, 0.13f}, Ground::Asphalt, {0.20f, 0.20f, 0.34f}, {0.50f, 0.15f, 0.40f},
                    {0.92f, 0.92f, 1.0f}, Backdrop::City, true};
        case 8:
            return {{0.05f, 0.045f, 0.06f}, Ground::Wood, {0.86f, 0.66f, 0.42f}, {0.70f, 0.20f, 0.15f}, white,
                    Backdrop::Arena, false, false};
        default: break;
    }
    if (music == MusicTrack::GameMusicBeach)
        return {beachSky, Ground::Sand, {0.90f, 0.55f, 0.25f}, {0.15f, 0.55f, 0.65f}, white, Backdrop::Beach};
    return {blueSky, Ground::Asphalt, {0.58f, 0.32f, 0.22f}, {0.20f, 0.30f, 0.50f}, white, Backdrop::City};
}

uint32_t Mix32(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}
// A repeatable value in 0..1 for a cell of a grid.
float Noise(int x, int y, uint32_t seed) {
    return static_cast<float>(Mix32(static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed) & 0xffffu) /
           65535.0f;
}
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Paints a texture pixel by pixel from `shade(x, y)` (pixel indices) and keeps it for the process:
// the same name is painted once, whichever court asks first.
template <class F>
engine::TexturePtr Painted(const std::string& name, int w, int h, F shade) {
    static std::map<std::string, engine::TexturePtr> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    return cache.emplace(name, content::PaintPixels(name, w, h, shade)).first->second;
}

// The half court painted on the floor: 16 m across (x -8..8) and 15 m deep (z 2.5 down to -12.5), the
// rim's centre at the origin; the baseline 1.8 m behind the rim, the key, the free-throw circle, the
// three-point line and the half-court line with its circle.
constexpr float kPaintWidth = 16.0f, kPaintDepth = 15.0f, kPaintTopZ = 2.5f;
engine::TexturePtr CourtPaintTexture(const std::string& name, const CourtLook& look) {
    constexpr int kW = 512, kH = 480;
    const bool wood = look.ground == Ground::Wood;
    return Painted(name, kW, kH, [&](int px, int py) {
        const float pixel = kPaintWidth / kW;
        const float x = -kPaintWidth / 2 + (static_cast<float>(px) + 0.5f) * pixel;
        const float z = kPaintTopZ - (static_cast<float>(py) + 0.5f) * pixel;
        const float ax = std::fabs(x);
        constexpr float baseline = 1.8f, halfWidth = 7.5f, halfCourt = -12.2f;
        constexpr float keyHalf = 2.45f, freeThrow = -4.0f, threeRadius = 6.75f, corner = 6.6f;
        Color c = look.surface;
        if (wood) {
            // Boards along the court, each its own shade, with a little grain.
            const int board = static_cast<int>(std::floor((x + 8.0f) / 0.12f));
            c = Shade(c, 0.92f + 0.12f * Noise(board, 7, 11u) + 0.05f * Noise(px, py / 6, 13u));
        } else {
            c = Shade(c, 0.95f + 0.08f * Noise(px / 2, py / 2, 5u));
        }
        const bool inCourt = ax <= halfWidth && z <= baseline && z >= halfCourt;
        if (!inCourt) c = Shade(c, 0.8f);
        if (ax < keyHalf && z > freeThrow && z < baseline) c = Shade(look.key, wood ? 0.95f + 0.1f * Noise(px, py / 6, 17u) : 1.0f);
        // Distances to the lines.
        float d = 1e9f;
        auto seg = [&](float dist) { d = std::min(d, dist); };
        if (ax <= halfWidth) seg(std::fabs(z - baseline));
        if (z <= baseline && z >= halfCourt) seg(std::fabs(ax - halfWidth));
        if (ax <= halfWidth) seg(std::fabs(z - halfCourt));
        if (z >= freeThrow && z <= baseline) seg(std::fabs(ax - keyHalf));
        if (ax <= keyHalf) seg(std::fabs(z - freeThrow));
        seg(std::fabs(std::hypot(x, z - freeThrow) - 1.8f));
        seg(std::fabs(std::hypot(x, z - halfCourt) - 1.8f));
        const float cornerZ = -std::sqrt(threeRadius * threeRadius - corner * corner);
        if (z >= cornerZ && z <= baseline) seg(std::fabs(ax - corner));
        if (z < cornerZ) seg(std::fabs(std::hypot(x, z) - threeRadius));
        const float half = 0.04f;
        const float cover = std::clamp((half - d) / pixel + 0.5f, 0.0f, 1.0f);
        return engine::Lerp(c, look.lines, cover);
    });
}

// A tile of the ground round the court, repeated every few metres.
engine::TexturePtr GroundTexture(Ground g) {
    switch (g) {
        case Ground::Grass:
            return Painted("GroundGrass", 64, 64, [](int x, int y) {
                return Shade(Color{0.33f, 0.56f, 0.27f}, 0.85f + 0.25f * Noise(x, y, 21u));
            });
        case Ground::Sand:
            return Painted("GroundSand", 64, 64, [](int x, int y) {
                return Shade(Color{0.93f, 0.84f, 0.64f}, 0.9f + 0.14f * Noise(x, y, 22u));
            });
        case Ground::Concrete:
            return Painted("GroundConcrete", 64, 64, [](int x, int y) {
                const bool joint = x % 32 == 0 || y % 32 == 0;
                return Shade(Color{0.66f, 0.66f, 0.64f}, joint ? 0.75f : 0.9f + 0.12f * Noise(x, y, 23u));
            });
        case Ground::Wood:
            return Painted("GroundWood", 64, 64, [](int x, int y) {
                return Shade(Color{0.55f, 0.38f, 0.22f}, 0.85f + 0.15f * Noise(x / 8, 3, 24u) + 0.06f * Noise(x, y / 4, 25u));
            });
        case Ground::Asphalt: break;
    }
    return Painted("GroundAsphalt", 64, 64, [](int x, int y) {
        return Shade(Color{0.36f, 0.37f, 0.39f}, 0.85f + 0.22f * Noise(x, y, 20u));
    });
}

// The street behind the court: a lane each way, a dashed line between them, kerbs at both edges. A
// tile is one 4 m stretch of the street.
engine::TexturePtr RoadTexture(bool promenade) {
    if (promenade)
        return Painted("Promenade", 64, 64, [](int x, int y) {
            const bool gap = y % 8 == 0;
            return Shade(Color{0.72f, 0.56f, 0.38f}, gap ? 0.6f : 0.9f + 0.12f * Noise(x / 16, y / 8, 31u));
        });
    return Painted("Road", 64, 64, [](int x, int y) {
        Color c = Shade(Color{0.25f, 0.26f, 0.28f}, 0.9f + 0.15f * Noise(x, y, 30u));
        if (y < 4 || y >= 60) c = Color{0.70f, 0.70f, 0.68f};           // kerbs
        if (y >= 31 && y <= 32 && x % 32 < 18) c = Color{0.95f, 0.90f, 0.60f};  // the dashes
        return c;
    });
}

// A building's face: a wall with rows of windows, lit at night.
engine::TexturePtr FacadeTexture(bool night) {
    return Painted(night ? "FacadeNight" : "Facade", 64, 64, [night](int x, int y) {
        const int cx = x % 16, cy = y % 16;
        const bool window = cx >= 4 && cx < 12 && cy >= 4 && cy < 12;
        if (!window) return night ? Color{0.10f, 0.10f, 0.14f} : Color{0.92f, 0.92f, 0.92f};
        if (night) {
            const bool lit = Noise(x / 16, y / 16, 40u) > 0.35f;
            return lit ? Color{1.0f, 0.86f, 0.45f} : Color{0.05f, 0.06f, 0.10f};
        }
        return Shade(Color{0.35f, 0.50f, 0.65f}, 0.8f + 0.3f * Noise(x / 16, y / 16, 41u));
    });
}

engine::TexturePtr BrickTexture() {
    return Painted("Bricks", 64, 32, [](int x, int y) {
        const int row = y / 8;
        const int bx = (x + (row % 2) * 8) % 16;
        const bool mortar = y % 8 == 0 || bx == 0;
        if (mortar) return Color{0.78f, 0.76f, 0.72f};
        return Shade(Color{0.66f, 0.30f, 0.22f}, 0.85f + 0.25f * Noise((x + (row % 2) * 8) / 16, row, 50u));
    });
}

engine::TexturePtr SeaTexture() {
    return Painted("Sea", 64, 64, [](int x, int y) {
        const float wave = 0.5f + 0.5f * std::sin(static_cast<float>(y) * 0.8f + 3.0f * Noise(x / 8, y / 4, 60u));
        return Shade(Color{0.12f, 0.45f, 0.70f}, 0.85f + 0.2f * wave);
    });
}

// People in the stands, seat by seat: a head over a shirt of any colour.
constexpr Color kCrowdColors[] = {{0.85f, 0.20f, 0.20f}, {0.20f, 0.40f, 0.85f}, {0.95f, 0.85f, 0.25f}, {0.95f, 0.95f, 0.95f},
                                  {0.20f, 0.65f, 0.35f}, {0.95f, 0.55f, 0.15f}, {0.55f, 0.30f, 0.70f}, {0.15f, 0.15f, 0.15f}};
engine::TexturePtr CrowdTexture() {
    return Painted("Crowd", 128, 64, [](int x, int y) {
        const int sx = x / 8, sy = y / 8, cx = x % 8, cy = y % 8;
        const float h = Noise(sx, sy, 70u);
        if (h < 0.15f) return Color{0.20f, 0.20f, 0.25f};  // an empty seat
        const Color shirt = kCrowdColors[static_cast<size_t>(h * 100.0f) % 8];
        const int hx = cx - 4, hy = cy - 2;
        if (hx * hx + hy * hy <= 2) return Color{0.90f, 0.72f, 0.56f};
        if (cy >= 4 && cx >= 1 && cx <= 6) return shirt;
        return Color{0.16f, 0.16f, 0.20f};
    });
}

// The backboard's face: white, a red border and the red square over the rim. The board is
// boardWidth x boardHeight with its centre `rimBelow` above the rim.
engine::TexturePtr BoardTexture(float width, float height, float rimBelow) {
    return Painted("Backboard", 180, 105, [=](int px, int py) {
        const float x = (static_cast<float>(px) + 0.5f) / 180.0f * width - width / 2;
        const float y = height / 2 - (static_cast<float>(py) + 0.5f) / 105.0f * height;
        const Color red{0.85f, 0.12f, 0.10f};
        const float edge = std::min(width / 2 - std::fabs(x), height / 2 - std::fabs(y));
        if (edge < 0.05f) return red;
        // The square: 0.59 m wide, 0.45 m tall, its bottom line level with the rim.
        const float sx = std::fabs(x), sy = y + rimBelow;
        const bool inSquare = sx <= 0.295f && sy >= 0 && sy <= 0.45f;
        const bool onSquare = inSquare && (sx >= 0.245f || sy <= 0.05f || sy >= 0.40f);
        return onSquare ? red : Color{0.97f, 0.97f, 0.97f};
    });
}

// The bonus indicator: a soft golden glow with a bright frame, drawn as added light.
engine::TexturePtr IndicatorTexture() {
    return Painted("IndicatorGlow", 64, 40, [](int px, int py) {
        const float u = (static_cast<float>(px) + 0.5f) / 64.0f, v = (static_cast<float>(py) + 0.5f) / 40.0f;
        const float edge = std::min({u, 1 - u, v, 1 - v}) * 2.0f;  // 0 at the border, 1 in the middle
        const float frame = std::exp(-std::pow((edge - 0.25f) / 0.07f, 2.0f));
        const float glow = 0.35f * (1.0f - edge);
        const float a = std::clamp(frame + glow, 0.0f, 1.0f) * std::clamp(edge * 8.0f, 0.0f, 1.0f);
        return Color{1, 1, 1, a};
    });
}

engine::Renderer* Decor(engine::Engine& e, engine::GameObject* parent, const char* name, const char* mesh, Vec3 at,
                        Vec3 size, Color color, engine::TexturePtr texture = nullptr, Vec2 repeat = {1, 1}) {
    engine::GameObject* obj = e.CreateObject(name, parent);
    obj->transform().localPosition = at;
    auto* r = obj->AddComponent<engine::Renderer>();
    r->mesh = mesh;
    r->size = size;
    r->castShadow = false;
    r->material().color = color;
    r->material().mainTexture = std::move(texture);
    r->material().mainTextureScale = repeat;
    return r;
}

// A row of buildings standing shoulder to shoulder from x0 to x1, their fronts on z = front.
void AddBuildings(engine::Engine& e, engine::GameObject* parent, float x0, float x1, float front, bool night, uint32_t seed) {
    static constexpr Color kWalls[] = {{0.85f, 0.78f, 0.66f}, {0.70f, 0.74f, 0.80f}, {0.80f, 0.62f, 0.52f},
                                       {0.62f, 0.66f, 0.62f}, {0.90f, 0.86f, 0.80f}, {0.58f, 0.60f, 0.70f}};
    int i = 0;
    for (float x = x0; x < x1; ++i) {
        const float width = 6.0f + 4.0f * Noise(i, 1, seed);
        const float height = 9.0f + 20.0f * Noise(i, 2, seed);
        const float depth = 8.0f;
        const Color wall = night ? Color{0.9f, 0.9f, 1.0f} : kWalls[Mix32(seed + static_cast<uint32_t>(i)) % 6];
        engine::Renderer* r = Decor(e, parent, "Building", "box", {x + width / 2, height / 2, front + depth / 2 + 1.5f * Noise(i, 3, seed)},
                                    {width, height, depth}, wall, FacadeTexture(night), {width / 4, height / 4});
        if (night) r->material().emission = 0.75f;
        x += width;
    }
}

void AddTree(engine::Engine& e, engine::GameObject* parent, Vec3 at, float height, bool palm) {
    Decor(e, parent, "TreeTrunk", "box", at + Vec3{0, height / 2, 0}, {0.3f, height, 0.3f},
          palm ? Color{0.60f, 0.45f, 0.30f} : Color{0.42f, 0.30f, 0.20f});
    const Vec3 crown = palm ? Vec3{3.2f, 0.9f, 3.2f} : Vec3{3.4f, 3.6f, 3.4f};
    Decor(e, parent, "TreeCrown", "sphere", at + Vec3{0, height + (palm ? 0.1f : 0.8f), 0}, crown,
          palm ? Color{0.25f, 0.60f, 0.22f} : Color{0.24f, 0.50f, 0.22f});
}

// A sloping stand of seats full of people, `length` along its front edge; it rises away from the
// court by `turn` degrees about y (0: the stand behind the hoop, rising towards +z).
void AddStand(engine::Engine& e, engine::GameObject* parent, Vec3 frontCenter, float length, float turn) {
    engine::GameObject* stand = e.CreateObject("Stand", parent);
    stand->transform().localPosition = frontCenter;
    stand->transform().localRotation = engine::Quat::Euler({0, turn, 0});
    engine::GameObject* seats = e.CreateObject("Seats", stand);
    // 14 m of seats rising at 30 degrees.
    seats->transform().localRotation = engine::Quat::Euler({-30, 0, 0});
    seats->transform().localPosition = {0, 1.2f + 3.5f, 6.06f};
    auto* r = seats->AddComponent<engine::Renderer>();
    r->mesh = "box";
    r->size = {length, 0.4f, 14.0f};
    r->castShadow = false;
    r->material().mainTexture = CrowdTexture();
    r->material().mainTextureScale = {length / 4.0f, 3.5f};
    // The advertising boards along the front.
    Decor(e, stand, "Boards", "box", {0, 0.6f, 0}, {length, 1.2f, 0.3f}, Color{0.10f, 0.25f, 0.65f})->material().emission = 0.3f;
}

void AddCourtDressing(engine::Engine& e, const CourtDefinition& court, const CourtLook& look) {
    engine::GameObject* root = e.CreateObject("Dressing");
    const bool beach = look.backdrop == Backdrop::Beach;
    // The floor's top (40 x 40 m round the origin): the painted court and four pieces of ground round
    // it, edge to edge.
    Decor(e, root, "CourtPaint", "plane", {0, 0, kPaintTopZ - kPaintDepth / 2}, {kPaintWidth, 1, kPaintDepth},
          Color::white(), CourtPaintTexture("CourtPaint" + e.activeScene(), look));
    {
        constexpr float kHalf = 20.0f, kTile = 4.0f;
        const float x0 = -kPaintWidth / 2, x1 = kPaintWidth / 2, z0 = kPaintTopZ - kPaintDepth, z1 = kPaintTopZ;
        const struct {
            float xa, xb, za, zb;
        } pieces[] = {{-kHalf, x0, -kHalf, kHalf}, {x1, kHalf, -kHalf, kHalf}, {x0, x1, z1, kHalf}, {x0, x1, -kHalf, z0}};
        for (const auto& p : pieces)
            Decor(e, root, "Ground", "plane", {(p.xa + p.xb) / 2, 0, (p.za + p.zb) / 2}, {p.xb - p.xa, 1, p.zb - p.za},
                  Color::white(), GroundTexture(look.ground), {(p.xb - p.xa) / kTile, (p.zb - p.za) / kTile});
    }
    // The pole and its padding behind the board, and the bracket that holds the rim.
    const Vec3 basket = court.tuning.basket;
    const float poleZ = basket.z + court.tuning.boardGap + 1.0f;
    const Color pole{0.22f, 0.24f, 0.28f};
    Decor(e, root, "Pole", "box", {basket.x, basket.y * 0.55f, poleZ}, {0.2f, basket.y * 1.1f, 0.2f}, pole);
    Decor(e, root, "PoleArm", "box", {basket.x, basket.y + 0.3f, (poleZ + basket.z + court.tuning.boardGap) / 2},
          {0.14f, 0.14f, 1.0f}, pole);
    Decor(e, root, "PolePad", "box", {basket.x, 0.9f, poleZ}, {0.45f, 1.8f, 0.45f}, Color{0.15f, 0.30f, 0.70f});
    Decor(e, root, "RimBracket", "box", {basket.x, basket.y - 0.03f, basket.z + court.tuning.rimRadius + (court.tuning.boardGap - court.tuning.rimRadius) / 2},
          {0.16f, 0.05f, court.tuning.boardGap - court.tuning.rimRadius}, Color{0.95f, 0.40f, 0.08f});

    // The street or promenade behind the court, where the traffic goes.
    if (look.road)
        Decor(e, root, "Street", "plane", {0, 0.006f, 16.5f}, {40, 1, 5.5f}, Color::white(), RoadTexture(beach), {10, 1});

    const bool night = look.night;
    switch (look.backdrop) {
        case Backdrop::Wall:
            Decor(e, root, "Wall", "box", {0, 1.75f, 20.3f}, {44, 3.5f, 0.5f}, Color::white(), BrickTexture(), {22, 3.5f});
            AddBuildings(e, root, -36, 36, 24, night, 3u);
            break;
        case Backdrop::Park:
            for (int i = 0; i < 5; ++i) AddTree(e, root, {-16.0f + 8.0f * static_cast<float>(i), 0, 21.0f + 2.0f * Noise(i, 0, 9u)}, 3.5f + Noise(i, 1, 9u), false);
            AddBuildings(e, root, -44, 44, 34, night, 4u);
            break;
        case Backdrop::City:
            AddBuildings(e, root, -40, 40, 20.5f, night, night ? 7u : 5u);
            break;
        case Backdrop::Harbour:
            Decor(e, root, "Sea", "plane", {0, -0.05f, 160}, {600, 1, 280}, Color::white(), SeaTexture(), {60, 28});
            Decor(e, root, "Quay", "box", {0, -0.5f, 21}, {80, 1, 2}, Color{0.55f, 0.55f, 0.55f});
            for (int i = 0; i < 6; ++i) {
                static constexpr Color kBoxes[] = {{0.75f, 0.20f, 0.15f}, {0.15f, 0.35f, 0.70f}, {0.85f, 0.60f, 0.15f}, {0.20f, 0.55f, 0.35f}};
                const float side = i < 3 ? -1.0f : 1.0f;
                Decor(e, root, "Container", "box", {side * (24.0f + 3.0f * static_cast<float>(i % 3)), 1.3f + 2.6f * static_cast<float>(i % 2), 16.0f + 3.0f * static_cast<float>(i % 3)},
                      {2.4f, 2.6f, 6.0f}, kBoxes[i % 4]);
            }
            Decor(e, root, "Ship", "box", {-25, 4, 90}, {40, 8, 9}, Color{0.85f, 0.85f, 0.88f});
            break;
        case Backdrop::Beach:
            Decor(e, root, "Sea", "plane", {0, -0.05f, 160}, {600, 1, 280}, Color::white(), SeaTexture(), {60, 28});
            Decor(e, root, "Island", "sphere", {60, -6, 240}, {90, 24, 40}, Color{0.35f, 0.55f, 0.40f});
            for (int i = 0; i < 4; ++i) {
                const float side = i % 2 == 0 ? -1.0f : 1.0f;
                AddTree(e, root, {side * (10.5f + 3.0f * static_cast<float>(i / 2)), 0, 13.0f - 9.0f * static_cast<float>(i / 2)}, 5.5f + Noise(i, 2, 12u), true);
            }
            break;
        case Backdrop::Arena:
            AddStand(e, root, {0, 0, 20.5f}, 44, 0);
            AddStand(e, root, {-17.5f, 0, 0}, 44, -90);
            AddStand(e, root, {17.5f, 0, 0}, 44, 90);
            Decor(e, root, "Scoreboard", "box", {0, 13, 10}, {5, 3, 5}, Color{0.12f, 0.12f, 0.16f});
            Decor(e, root, "ScoreboardScreen", "box", {0, 13, 7.45f}, {4.2f, 2.2f, 0.1f}, Color{0.95f, 0.55f, 0.15f})->material().emission = 1;
            break;
    }
}

// A ball: a rigid body with a sphere collider and its own material instance, a renderer, and a
// "Tail" trail shown after a goal.
engine::GameObject* MakeBall(engine::Engine& e, const CourtTuning& tuning) {
    engine::GameObject* ball = e.CreateObject("Ball");
    ball->SetTag("Ball");
    ball->layer = kBallLayer;
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->mass = tuning.ballMass;
    body->drag = tuning.ballDrag;
    auto* sphere = ball->AddComponent<engine::SphereCollider>();
    sphere->radius = tuning.ballRadius;
    sphere->material.bounciness = 0.6f;
    auto* renderer = ball->AddComponent<engine::Renderer>();
    renderer->mesh = "sphere";
    renderer->size = Vec3::one() * (2 * tuning.ballRadius);
    engine::GameObject* tail = e.CreateObject("Tail", ball);
    auto* tailEffect = tail->AddComponent<engine::ParticleSystem>();
    tailEffect->looping = true;
    // A short glowing trail: slow sparks that fade within a third of a second.
    tailEffect->emissionRate = 70;
    tailEffect->startSpeed = 0.25f;
    tailEffect->startLifetime = 0.35f;
    tailEffect->startSize = 0.22f;
    tailEffect->startColor = {1.0f, 0.55f, 0.15f, 0.9f};
    tail->SetActive(false);
    return ball;
}

}  // namespace

engine::Prefab BallPrefab(const CourtTuning& tuning) {
    return {"BallPrefab", [tuning](engine::Engine& e) {
                engine::GameObject* ball = MakeBall(e, tuning);
                ball->AddComponent<Ball>();
                return ball;
            }};
}

engine::Prefab RivalBallPrefab(const CourtTuning& tuning) {
    return {"AIPlayer", [tuning](engine::Engine& e) {
                engine::GameObject* ball = MakeBall(e, tuning);
                ball->transform().localPosition = {0, 1, -12};
                ball->AddComponent<AIPlayer>();
                return ball;
            }};
}

void BuildCourt(engine::Engine& e, const CourtDefinition& court) {
    const CourtTuning& tune = court.tuning;
    const Vec3 basket = tune.basket;

    // A waiting ball passes through other balls until it is thrown.
    if (auto* physics = e.Get<engine::Physics>()) {
        physics->SetGravity({0, -tune.gravity, 0});
        physics->IgnoreLayerCollision(kWaitingBallLayer, kBallLayer);
        physics->IgnoreLayerCollision(kWaitingBallLayer, kWaitingBallLayer);
    }

    // The court.
    const CourtLook look = LookOf(e.activeScene(), court.music);
    engine::GameObject* floor = Solid(e, "Floor", "Floor", {0, -0.5f, 0}, {40, 1, 40}, tune.floorBounciness);
    // Its top is drawn by the painted court and the ground pieces round it (see AddCourtDressing),
    // which lie side by side: on a software rasteriser every pixel drawn twice costs.
    floor->GetComponent<engine::Renderer>()->visible = false;
    // The board's face stands boardGap behind the rim's centre, far enough that an overhit throw is
    // not banked back in (see CourtTuning).
    constexpr float kBoardThickness = 0.05f;
    engine::GameObject* board = Solid(e, "Board", "Board", basket + Vec3{0, 0.35f, tune.boardGap + kBoardThickness / 2},
                                      {1.8f, 1.05f, kBoardThickness}, tune.boardBounciness);
    board->GetComponent<engine::Renderer>()->material().mainTexture = BoardTexture(1.8f, 1.05f, 0.35f);
    engine::GameObject* indicator = e.CreateObject("Indicator", board);
    indicator->transform().localPosition = {0, 0.2f, -0.05f};
    indicator->transform().localScale = {0, 0, 0};
    auto* glow = indicator->AddComponent<engine::Renderer>();
    glow->mesh = "indicator";
    glow->size = {14, 9, 1};  // the match scales the indicator to 0.05..0.075: a glow of about 0.7 x 0.45 m
    glow->material().mainTexture = IndicatorTexture();
    glow->material().color = {1.0f, 0.8f, 0.25f, 1};
    engine::ParticleSystem* stars = Effect(e, "StarsEffect", board, 1.5f);
    stars->burstCount = 30;
    stars->startSpeed = 1.4f;
    stars->startLifetime = 1.0f;
    stars->gravityModifier = 0.25f;
    stars->startSize = 0.22f;
    stars->startColor = {1.0f, 0.9f, 0.35f, 1};

    // The rim: a ring of small spheres (a thin tube the ball cannot pass through), its "Shock" sparks
    // and its hit animation.
    engine::GameObject* rim = e.CreateObject("Rim");
    rim->SetTag("Rim");
    rim->transform().localPosition = basket;
    for (int i = 0; i < tune.rimPieces; ++i) {
        float a = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(tune.rimPieces);
        auto* piece = rim->AddComponent<engine::SphereCollider>();
        piece->radius = tune.rimTube;
        piece->center = {std::cos(a) * tune.rimRadius, 0, std::sin(a) * tune.rimRadius};
        piece->material.bounciness = tune.rimBounciness;
    }
    auto* rimLook = rim->AddComponent<engine::Renderer>();
    rimLook->mesh = "rim";
    // Drawn a little thicker than its collision tube, as a real rim's 16 mm rod reads at this distance.
    rimLook->size = {2 * (tune.rimRadius + 0.012f), 0.024f, 2 * (tune.rimRadius + 0.012f)};
    rimLook->material().color = {1.0f, 0.42f, 0.08f, 1};
    auto* rimAnimator = rim->AddComponent<engine::Animator>();
    rimAnimator->AddState("Idle", 1.0f, true);
    rimAnimator->AddState("RingHit", 0.3f, false, "Idle");
    rim->AddComponent<RingHit>()->aniPlay = rimAnimator;
    engine::ParticleSystem* shock = Effect(e, "Shock", rim, 0.5f);
    shock->burstCount = 26;
    shock->startSpeed = 1.6f;
    shock->startLifetime = 0.45f;
    shock->startSize = 0.11f;
    shock->startColor = {1.0f, 0.85f, 0.4f, 1};

    engine::GameObject* net = e.CreateObject("Net");
    net->transform().localPosition = basket;
    auto* cloth = net->AddComponent<engine::Cloth>();
    cloth->topRadius = tune.rimRadius;
    net->AddComponent<engine::Renderer>()->mesh = "net";

    Trigger(e, "RimLevel", "RimLevel", basket + Vec3{0, 0.05f, 0}, {tune.rimRadius * 1.6f, 0.06f, tune.rimRadius * 1.6f});
    engine::GameObject* basketObj = Trigger(e, "Basket", "Basket", basket + Vec3{0, -0.3f, 0},
                                            {tune.rimRadius * 1.2f, 0.06f, tune.rimRadius * 1.2f});

    // The camera and the finger trail.
    engine::GameObject* endPoint = e.CreateObject("CameraEndPoint");
    endPoint->transform().localPosition = basket + Vec3{0, -0.8f, -4.5f};
    engine::GameObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().localPosition = {0, tune.cameraHeight, -10};
    auto* lens = cam->AddComponent<engine::Camera>();
    lens->fieldOfView = 60;
    lens->backgroundColor = look.sky;
    auto* follow = cam->AddComponent<CameraPosition>();
    follow->basket = basketObj;
    follow->CameraEndPoint = endPoint;
    follow->backDistance = tune.cameraBack;
    follow->cameraHeight = tune.cameraHeight;
    engine::GameObject* trail = e.CreateObject("KnifeTrail");
    // The finger's trail, 30 m out where the swipe places it: a short streak of light.
    auto* streak = trail->AddComponent<engine::ParticleSystem>();
    streak->emissionRate = 120;
    streak->startSpeed = 0.05f;
    streak->startLifetime = 0.22f;
    streak->startSize = 0.5f;
    streak->startColor = {0.75f, 0.9f, 1.0f, 0.8f};
    auto* swipeTrail = e.CreateObject("SwipeTrail")->AddComponent<SwipeTrail>();
    swipeTrail->camShow = cam;
    swipeTrail->knifeTrail = trail;

    // The people and the traffic around the court.
    content::AddCourtWalkers(e, court, look.road);
    // What surrounds the court: the painted lines, the pole, the street and the backdrop.
    AddCourtDressing(e, court, look);

    // The interface.
    engine::GameObject* canvas = MakeCanvas(e, "Canvas");  // its SafeArea: the interface goes there
    const Color white = Color::white(), yellow{1, 1, 0, 1};
    engine::GameObject* header = MakeUi(e, "Header", canvas, {0, 350}, {480, 100});
    engine::GameObject* playerPanel = MakeUi(e, "PlayerPanel", header, {-150, 0}, {170, 90});
    auto* playerImage = AddImage(MakeUi(e, "PlayerImage", playerPanel, {-55, 0}, {60, 60}), white);
    auto* playerName = AddText(MakeUi(e, "PlayerName", playerPanel, {30, 20}, {110, 30}), "", 18);
    auto* playerScore = AddText(MakeUi(e, "PlayerScore", playerPanel, {30, -15}, {110, 40}), "0", 32);
    engine::GameObject* rivalPanel = MakeUi(e, "RivalPanel", header, {150, 0}, {170, 90});
    auto* rivalImage = AddImage(MakeUi(e, "RivalImage", rivalPanel, {55, 0}, {60, 60}), white);
    auto* rivalName = AddText(MakeUi(e, "RivalName", rivalPanel, {-30, 20}, {110, 30}), "", 18);
    auto* rivalScore = AddText(MakeUi(e, "RivalScore", rivalPanel, {-30, -15}, {110, 40}), "0", 32);
    rivalPanel->SetActive(false);
    // Anchored to the top edge: a versus match moves it to 100 units below the top, under the header.
    engine::GameObject* timerPanel = MakeUi(e, "TimerPanel", canvas, {0, -50}, {100, 60});
    if (auto* rt = timerPanel->GetComponent<engine::RectTransform>()) rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
    auto* timerText = AddText(MakeUi(e, "TimerText", timerPanel, {0, 0}, {100, 60}), "", 36);
    auto* playerPoints = AddText(MakeUi(e, "PlayerPoints", canvas, {-120, 200}, {120, 60}), "", 40, yellow);
    auto* rivalPoints = AddText(MakeUi(e, "RivalPoints", canvas, {120, 200}, {120, 60}), "", 40, yellow);
    playerPoints->gameObject()->SetActive(false);
    rivalPoints->gameObject()->SetActive(false);

    engine::GameObject* bar = MakeUi(e, "processBar", canvas, {-200, -50}, {30, 300});
    engine::GameObject* barBack = MakeUi(e, "Background", bar, {0, 0}, {30, 300});
    AddImage(barBack, Color{0, 0, 0, 0.4f});
    auto* fill = AddImage(MakeFill(e, "Fill", barBack), Color{1, 0.5f, 0.1f, 1});
    fill->type = engine::ImageType::Filled;
    fill->fillMethod = engine::FillMethod::Vertical;
    fill->fillAmount = 0;
    auto* marker = MakeFill(e, "Target", bar)->AddComponent<engine::Slider>();
    marker->SetDirection(engine::SliderDirection::BottomToTop);
    marker->interactable = false;

    engine::GameObject* black = MakeFill(e, "BlackScreen", canvas);
    AddImage(black, Color{0, 0, 0, 0});
    black->SetActive(false);
    engine::GameObject* messagePanel = MakeUi(e, "MessagePanel", canvas, {0, 60}, {400, 120});
    messagePanel->transform().localScale = {0, 0, 0};
    AddImage(messagePanel, white, PanelPicture(Color{0.9f, 0.3f, 0.1f}));
    auto* guiMessage = AddText(MakeFill(e, "GuiMessage", messagePanel), "", 48);
    messagePanel->SetActive(false);

    engine::GameObject* pauseButton = MakeButton(e, "PauseButton", canvas, {200, 290}, {60, 60}, "II",
                                                 Color{0.2f, 0.2f, 0.3f})->gameObject();

    // The pause dialog and the practice cash row.
    engine::GameObject* pausePanel = MakeFill(e, "PauseDialogPanel", canvas);
    AddImage(pausePanel, Color{0, 0, 0, 0.5f});
    engine::GameObject* dialog = MakeUi(e, "PauseDialog", pausePanel, {0, 0}, {380, 320});
    dialog->transform().localScale = {0, 0, 0};
    AddImage(dialog, white, PanelPicture(Color{0.16f, 0.22f, 0.40f}));
    engine::GameObject* dialogHeader = MakeUi(e, "Header", dialog, {0, 110}, {340, 60});
    AddText(MakeFill(e, "Text", dialogHeader), "PAUSED", 36);
    engine::GameObject* body = MakeUi(e, "Body", dialog, {0, -40}, {340, 200});
    MakeButton(e, "MenuBtn", body, {-85, -40}, {150, 70}, "Menu", Color{0.95f, 0.5f, 0.12f});
    MakeButton(e, "ContinueBtn", body, {85, -40}, {150, 70}, "Continue", Color{0.2f, 0.65f, 0.3f});
    engine::GameObject* cashRow = MakeUi(e, "CashRow", dialog, {0, 40}, {300, 50});
    AddText(MakeFill(e, "Text_CashWon", cashRow), "", 32, yellow);
    cashRow->SetActive(false);
    pausePanel->SetActive(false);

    // The connection error box of a match.
    engine::GameObject* errorBox = MakeFill(e, "InternetErrorBox", canvas);
    AddImage(errorBox, Color{0, 0, 0, 0.6f});
    AddText(MakeUi(e, "Message", errorBox, {0, 40}, {380, 80}), "Check your internet connection", 24);
    auto* internetError = errorBox->AddComponent<InternetError>();
    internetError->isInGame = true;
    MakeButton(e, "ButClose", errorBox, {0, -60}, {160, 70}, "OK", Color{0.95f, 0.5f, 0.12f})
        ->Bind("InternetError.ButClose", [panel = engine::Ref<InternetError>(internetError)] { if (panel) panel->ButClose(); });
    errorBox->SetActive(false);

    // The match manager.
    engine::GameObject* managerObj = e.CreateObject("GameManager");
    managerObj->transform().localPosition = {0, tune.aimHeight, 0};
    auto* gm = managerObj->AddComponent<GameManager>();
    gm->bgMusic = court.music;
    gm->BallPrefab = BallPrefab(tune);
    gm->AIPlayer = RivalBallPrefab(tune);
    gm->Rim = rim;
    gm->Net = net;
    gm->Basket = basketObj;
    gm->Board = board;
    gm->PauseDialogPanel = pausePanel;
    gm->CashRow = cashRow;
    gm->PlayerName = playerName;
    gm->PlayerImage = playerImage;
    gm->PlayerScore = playerScore;
    gm->RivalName = rivalName;
    gm->RivalImage = rivalImage;
    gm->RivalScore = rivalScore;
    gm->PlayerPoints = playerPoints;
    gm->RivalPoints = rivalPoints;
    gm->PauseButton = pauseButton;
    gm->GuiMessage = guiMessage;
    gm->TimerText = timerText;
    gm->BlackScreen = black;
    gm->shootingPositions = court.shootingPositions;
    gm->errorInternetBox = errorBox;
    gm->processBar = bar;
    gm->ResetPlayerTime = tune.resetPlayerTime;

    if (court.tutorial) {
        engine::GameObject* taskPanel = MakeUi(e, "TutorialPanel", canvas, {0, 250}, {440, 90});
        AddImage(taskPanel, Color{0, 0, 0, 0.5f});
        auto* task = AddText(MakeFill(e, "TutorialText", taskPanel), "", 24);
        taskPanel->SetActive(false);
        engine::GameObject* handHolder = MakeUi(e, "HandHint", canvas, {0, -200}, {80, 80});
        engine::GameObject* hand = MakeUi(e, "Hand", handHolder, {0, 0}, {80, 80});
        AddImage(hand, white, content::HandPicture());
        hand->SetActive(false);
        auto* tm = e.CreateObject("TutorialManager")->AddComponent<TutorialManager>();
        tm->tutorialText = task;
        tm->hand = hand;
        tm->playerAvatar = playerPanel;
        tm->timer = timerPanel;
    }
}
