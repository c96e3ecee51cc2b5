#include "platform/render/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

uint8_t To8(float v) {
    return static_cast<uint8_t>(!(v > 0) ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
}

struct Mapper {
    const Rect& rect;
    const UiUv& uv;
    UiRgba color;
    UiVertex operator()(float x, float y) const {
        const float tx = rect.width > 0 ? (x - rect.x) / rect.width : 0;
        const float ty = rect.height > 0 ? (y - rect.y) / rect.height : 0;
        return {x,       y,      Lerp(uv.left, uv.right, tx), Lerp(uv.bottom, uv.top, ty), color.r, color.g,
                color.b, color.a};
    }
};

void Quad(const Mapper& m, float x0, float y0, float x1, float y1, std::vector<UiVertex>& out) {
    const UiVertex a = m(x0, y0), b = m(x1, y0), c = m(x1, y1), d = m(x0, y1);
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Where a ray from a point inside (or on the edge of) the rectangle leaves it.
Vec2 Exit(const Rect& r, Vec2 c, float degrees) {
    const float dx = std::cos(degrees * kDeg2Rad), dy = std::sin(degrees * kDeg2Rad);
    constexpr float kTiny = 1e-6f;
    float t = 1e30f;
    if (dx > kTiny) t = std::min(t, (r.x + r.width - c.x) / dx);
    if (dx < -kTiny) t = std::min(t, (r.x - c.x) / dx);
    if (dy > kTiny) t = std::min(t, (r.y + r.height - c.y) / dy);
    if (dy < -kTiny) t = std::min(t, (r.y - c.y) / dy);
    if (t > 1e29f) t = 0;
    const Vec2 p{c.x + dx * t, c.y + dy * t};
    return {std::clamp(p.x, r.x, r.x + r.width), std::clamp(p.y, r.y, r.y + r.height)};
}

// The part of the rectangle swept from angle `from` to `to` (degrees, counter-clockwise, at most a
// full turn) about `c`: a fan from c through the edge points, corners included in angle order.
void Wedge(const Mapper& m, Vec2 c, float from, float to, std::vector<UiVertex>& out) {
    const Rect& r = m.rect;
    struct Point {
        float angle;
        Vec2 p;
    };
    Point pts[6];
    int n = 0;
    pts[n++] = {from, Exit(r, c, from)};
    const Vec2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    for (const Vec2& k : corners) {
        const float dx = k.x - c.x, dy = k.y - c.y;
        if (std::abs(dx) < 1e-4f && std::abs(dy) < 1e-4f) continue;  // the centre sits on this corner
        float a = std::atan2(dy, dx) * kRad2Deg;
        while (a < from) a += 360;
        while (a >= from + 360) a -= 360;
        if (a > from + 1e-3f && a < to - 1e-3f) pts[n++] = {a, k};
    }
    pts[n++] = {to, Exit(r, c, to)};
    // At most four corners between the two edge points: put them in angle order.
    for (int i = 2; i < n - 1; ++i)
        for (int j = i; j > 1 && pts[j - 1].angle > pts[j].angle; --j) std::swap(pts[j - 1], pts[j]);
    const UiVertex centre = m(c.x, c.y);
    for (int i = 0; i + 1 < n; ++i)
        out.insert(out.end(), {centre, m(pts[i].p.x, pts[i].p.y), m(pts[i + 1].p.x, pts[i + 1].p.y)});
}

void Radial(const Mapper& m, const UiFill& fill, std::vector<UiVertex>& out) {
    const Rect& r = m.rect;
    const int o = ((fill.origin % 4) + 4) % 4;
    const float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    Vec2 centre{cx, cy};
    float lo = 0, span = 360;
    switch (fill.method) {
        case FillMethod::Radial90: {
            // Origins: bottom-left, top-left, top-right, bottom-right; the quarter turn into the rectangle.
            const Vec2 at[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
            const float start[4] = {0, -90, 180, 90};
            centre = at[o];
            lo = start[o];
            span = 90;
            break;
        }
        case FillMethod::Radial180: {
            // Origins: bottom, left, top, right edge's middle; the half turn into the rectangle.
            const Vec2 at[4] = {{cx, y0}, {x0, cy}, {cx, y1}, {x1, cy}};
            const float start[4] = {0, -90, 180, 90};
            centre = at[o];
            lo = start[o];
            span = 180;
            break;
        }
        default: {
            // Origins: bottom, right, top, left of the centre.
            const float start[4] = {-90, 0, 90, 180};
            lo = start[o];
            span = 360;
            break;
        }
    }
    const float sweep = span * fill.amount;
    // Clockwise starts at the counter-clockwise end of the span and turns back from it.
    if (fill.clockwise)
        Wedge(m, centre, lo + span - sweep, lo + span, out);
    else
        Wedge(m, centre, lo, lo + sweep, out);
}

}  // namespace

UiRgba ToRgba(Color c) {
    return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)};
}

UiUv SpriteUv(const Sprite* sprite) {
    if (!sprite || !sprite->texture || sprite->texture->width <= 0 || sprite->texture->height <= 0) return {};
    const Rect& r = sprite->rect;
    if (!(r.width > 0 && r.height > 0)) return {};
    const auto w = static_cast<float>(sprite->texture->width),
               h = static_cast<float>(sprite->texture->height);
    return {r.x / w, (r.x + r.width) / w, r.y / h, (r.y + r.height) / h};
}

Rect FitAspect(const Rect& rect, float aspect, Vec2 pivot) {
    if (!(aspect > 0) || !std::isfinite(aspect) || !(rect.width > 0 && rect.height > 0)) return rect;
    Rect out = rect;
    if (rect.width / rect.height > aspect) {
        out.width = rect.height * aspect;
        out.x += (rect.width - out.width) * pivot.x;
    } else {
        out.height = rect.width / aspect;
        out.y += (rect.height - out.height) * pivot.y;
    }
    return out;
}

void AppendImage(const Rect& rect, const UiUv& uv, UiRgba color, const UiFill& fill,
                 std::vector<UiVertex>& out) {
    if (!(rect.width > 0 && rect.height > 0)) return;
    const Mapper m{rect, uv, color};
    const float x0 = rect.x, x1 = rect.x + rect.width, y0 = rect.y, y1 = rect.y + rect.height;
    if (!fill.filled || fill.amount >= 1) {
        Quad(m, x0, y0, x1, y1, out);
        return;
    }
    const float a = fill.amount;
    if (!(a > 0)) return;
    switch (fill.method) {
        case FillMethod::Horizontal:
            if (fill.origin == 1)
                Quad(m, x1 - rect.width * a, y0, x1, y1, out);
            else
                Quad(m, x0, y0, x0 + rect.width * a, y1, out);
            return;
        case FillMethod::Vertical:
            if (fill.origin == 1)
                Quad(m, x0, y1 - rect.height * a, x1, y1, out);
            else
                Quad(m, x0, y0, x1, y0 + rect.height * a, out);
            return;
        default:
            Radial(m, fill, out);
            return;
    }
}

}  // namespace engine
