// Every picture of the game, drawn in code. Shapes are signed distance functions (negative inside) and
// each pixel takes the share of a shape its distance says it covers, so edges are smooth without
// supersampling. Designs take their colours and placements from fixed tables, from the picture's
// index and, outside the known families, from a hash of its name; never from a random stream, so the
// same arguments always give the same pixels.
#include "content/pictures.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// The small helpers below run for every pixel, a million times a launch: inlined, their colours stay
// in registers instead of going through the stack at every call.
#define Hot [[gnu::always_inline]] inline

using engine::Color;
using engine::Vec3;

constexpr float kPi = engine::kPi;
constexpr float kTau = 2.0f * kPi;

// ---------------------------------------------------------------------------------------------
// Small maths, written for speed: a launch draws about a million pixels.

Hot float Clamp01(float x) { return std::min(std::max(x, 0.0f), 1.0f); }

// floor() without the library call it costs on a baseline x86-64 build.
Hot float Floor(float x) {
    const float t = static_cast<float>(static_cast<int32_t>(x));
    return t > x ? t - 1.0f : t;
}

Hot float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// The share of a pixel that a shape covers, from the signed distance `d` of the pixel's centre to
// the shape's edge and the pixel's width `aa` in the same units.
Hot float Cover(float d, float aa) { return Clamp01(0.5f - d / aa); }

// x modulo m (m > 0), in [0, m), for any sign of x.
Hot float Mod(float x, float m) { return x - m * Floor(x / m); }

// sin(x) within 0.1%: a parabola corrected once (std::sin costs ten times as much).
Hot float FastSin(float x) {
    x -= kTau * Floor(x * (1.0f / kTau) + 0.5f);
    const float y = (4.0f / kPi) * x - (4.0f / (kPi * kPi)) * x * std::fabs(x);
    return 0.225f * (y * std::fabs(y) - y) + y;
}
Hot float FastCos(float x) { return FastSin(x + 0.5f * kPi); }

// atan2 within 0.005 rad.
Hot float FastAtan2(float y, float x) {
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float mx = std::max(ax, ay);
    if (mx <= 0.0f) return 0.0f;
    const float a = std::min(ax, ay) / mx;
    const float s = a * a;
    float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * a + a;
    if (ay > ax) r = 0.5f * kPi - r;
    if (x < 0.0f) r = kPi - r;
    return y < 0.0f ? -r : r;
}

uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

Hot uint32_t Mix32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

Hot float Unit(uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

Hot Color Rgb(float r, float g, float b) { return Color{r, g, b, 1.0f}; }
Hot Color Mix(Color a, Color b, float t) { return engine::Lerp(a, b, Clamp01(t)); }
Hot Color Scale(Color c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }
Hot Color WithAlpha(Color c, float a) { return Color{c.r, c.g, c.b, a}; }

// Paints `src` over `dst` where it covers `k` of the pixel. Straight (not premultiplied) alpha: a
// transparent pixel takes the colour of what is painted on it, so filtering never darkens an edge.
Hot void Over(Color& dst, Color src, float k) {
    k *= src.a;
    if (k <= 0.0f) return;
    const float a = k + dst.a * (1.0f - k);
    const float wd = dst.a * (1.0f - k) / a, ws = k / a;
    dst.r = src.r * ws + dst.r * wd;
    dst.g = src.g * ws + dst.g * wd;
    dst.b = src.b * ws + dst.b * wd;
    dst.a = a;
}

// The same onto an opaque pixel: a plain blend, no division.
Hot void Paint(Color& dst, Color src, float k) {
    k *= src.a;
    if (k <= 0.0f) return;
    dst.r += (src.r - dst.r) * k;
    dst.g += (src.g - dst.g) * k;
    dst.b += (src.b - dst.b) * k;
}

// Colour stops evenly spaced over t in [0, 1].
template <size_t N>
Color Gradient(const std::array<Color, N>& stops, float t) {
    const float x = Clamp01(t) * static_cast<float>(N - 1);
    const size_t i = std::min(static_cast<size_t>(x), N - 2);
    return Mix(stops[i], stops[i + 1], x - static_cast<float>(i));
}

// Signed distance, in units of the period, from a point at fraction t (0..1) of a period to a stripe
// covering the fractions [0, w).
Hot float Band(float t, float w) { return t < w ? -std::min(t, w - t) : std::min(t - w, 1.0f - t); }

// ---- 2D distances (pixel units unless said) ----

struct P2 {
    float x = 0, y = 0;
};

Hot float Len(float x, float y) { return std::sqrt(x * x + y * y); }

Hot float Circle(P2 p, float cx, float cy, float r) { return Len(p.x - cx, p.y - cy) - r; }

// An axis-aligned ellipse: exact on the axes, close enough elsewhere for edges a pixel wide.
Hot float Ellipse(P2 p, float cx, float cy, float rx, float ry) {
    const float x = (p.x - cx) / rx, y = (p.y - cy) / ry;
    const float k = Len(x, y);
    if (k <= 0.0f) return -std::min(rx, ry);
    const float gx = x / rx, gy = y / ry;  // gradient of the normalised radius, for a distance in pixels
    return (k - 1.0f) * k / std::max(Len(gx, gy), 1e-6f);
}

// A rectangle of half sizes (hw, hh) with corners rounded by r.
Hot float RoundBox(P2 p, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(p.x - cx) - hw + r, qy = std::fabs(p.y - cy) - hh + r;
    return Len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Distance to the segment a-b (a capsule once its half width is taken off).
Hot float Segment(P2 p, float ax, float ay, float bx, float by) {
    const float px = p.x - ax, py = p.y - ay, dx = bx - ax, dy = by - ay;
    const float h = Clamp01((px * dx + py * dy) / std::max(dx * dx + dy * dy, 1e-12f));
    return Len(px - dx * h, py - dy * h);
}

// A five-pointed star of outer radius r pointing up (y grows downwards), inner radius r * inner.
Hot float Star5(P2 p, float cx, float cy, float r, float inner) {
    constexpr float k1x = 0.809016994f, k1y = -0.587785252f;
    float x = std::fabs(p.x - cx), y = cy - p.y;  // y up
    float d = std::max(k1x * x + k1y * y, 0.0f);
    x -= 2.0f * d * k1x;
    y -= 2.0f * d * k1y;
    d = std::max(-k1x * x + k1y * y, 0.0f);
    x -= 2.0f * d * -k1x;
    y -= 2.0f * d * k1y;
    x = std::fabs(x);
    y -= r;
    const float bax = inner * -k1y, bay = inner * k1x - 1.0f;
    const float h = std::clamp((x * bax + y * bay) / (bax * bax + bay * bay), 0.0f, r);
    const float ex = x - bax * h, ey = y - bay * h;
    return Len(ex, ey) * ((y * bax - x * bay) < 0.0f ? -1.0f : 1.0f);
}

// ---- textures ----

engine::TexturePtr NewTexture(const std::string& name, int w, int h) {
    auto t = std::make_shared<engine::Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    t->rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return t;
}

Hot uint8_t To8(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

// A launch draws about a million pixels in a burst of small pictures; alone on the main thread that
// would hold the start-up for longer than everything else it does. Each picture is therefore split
// into bands of rows shared with a few painter threads. After a band a painter watches for the next
// picture for a fraction of a millisecond (the burst's pictures follow one another closely), then
// sleeps until one comes. Pixels depend only on their own coordinates, so the split never changes
// the result.
class Painters {
public:
    // Made on first use and never destroyed: the painters sleep through the process's exit (joining
    // them there would wait on threads a forked child does not even have).
    static Painters& Get() {
        static Painters* const painters = new Painters();
        return *painters;
    }

    // Calls rows(y0, y1) over [0, height) in bands, on this thread and the painters; returns when
    // every band is done.
    void ForRows(int height, const std::function<void(int, int)>& rows) {
        // A forked child has none of the painters (they stayed in the parent): it paints alone.
        if (painters_ == 0 || ::getpid() != pid_ || height < 2 * kBand) {
            rows(0, height);
            return;
        }
        auto job = std::make_shared<Job>();
        job->rows = &rows;
        job->height = height;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = job;
            generation_.fetch_add(1, std::memory_order_release);
        }
        if (sleeping_.load(std::memory_order_acquire) > 0) wake_.notify_all();
        Work(*job);
        // The last bands are in flight on painters: they take microseconds.
        while (job->done.load(std::memory_order_acquire) < job->bands()) Relax();
    }

private:
    static constexpr int kBand = 8;  // even: the raster works on pairs of rows
    static constexpr auto kWatch = std::chrono::microseconds(100);

    struct Job {
        const std::function<void(int, int)>* rows = nullptr;  // valid while bands remain undone
        int height = 0;
        std::atomic<int> next{0};
        std::atomic<int> done{0};
        int bands() const { return (height + kBand - 1) / kBand; }
    };

    Painters() {
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned count = cores > 1 ? std::min(cores - 1, 11u) : 0u;
        for (unsigned i = 0; i < count; ++i) std::thread([this] { Loop(); }).detach();
        painters_ = static_cast<int>(count);
    }

    // A pause for a waiting loop that keeps the core's other thread and the memory bus free.
    static void Relax() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    static void Work(Job& job) {
        for (;;) {
            const int band = job.next.fetch_add(1, std::memory_order_relaxed);
            if (band >= job.bands()) return;
            const int y0 = band * kBand;
            (*job.rows)(y0, std::min(y0 + kBand, job.height));
            job.done.fetch_add(1, std::memory_order_acq_rel);
        }
    }

    void Loop() {
        uint64_t seen = 0;
        for (;;) {
            const auto until = std::chrono::steady_clock::now() + kWatch;
            for (int i = 0; generation_.load(std::memory_order_acquire) == seen; ++i) {
                if ((i & 255) == 255 && std::chrono::steady_clock::now() > until) break;
                Relax();
            }
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (generation_.load(std::memory_order_acquire) == seen) {
                    // Counted under the lock, so a picture handed out after this test finds us here.
                    sleeping_.fetch_add(1, std::memory_order_acq_rel);
                    wake_.wait(lock, [&] { return generation_.load(std::memory_order_acquire) != seen; });
                    sleeping_.fetch_sub(1, std::memory_order_acq_rel);
                }
                seen = generation_.load(std::memory_order_acquire);
                job = job_;
            }
            if (job) Work(*job);
        }
    }

    int painters_ = 0;
    const pid_t pid_ = ::getpid();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<Job> job_;                // the latest picture's bands
    std::atomic<uint64_t> generation_{0};     // counts pictures handed out; changed under mutex_
    std::atomic<int> sleeping_{0};
};

// Pictures drawn once and kept, for callers that all want the same pixels under their own names: the
// first caller gets the drawn texture itself, later ones a copy (a texture is cheap to copy and costly
// to draw, and every fresh buffer costs page faults on the thread that first writes it).
class Keepsake {
public:
    explicit Keepsake(engine::TexturePtr texture) : texture_(std::move(texture)) {}
    const engine::Texture& pixels() const { return *texture_; }
    engine::TexturePtr Take(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!given_) {
            given_ = true;
            texture_->name = name;
            return texture_;
        }
        auto copy = std::make_shared<engine::Texture>(*texture_);
        copy->name = name;
        copy->version = 0;
        return copy;
    }

private:
    engine::TexturePtr texture_;
    std::mutex mutex_;
    bool given_ = false;
};

// Runs item(i) for i in [0, count) on the painters, a band of rows per item.
template <class F>
void ForItems(int count, const F& item) {
    // A band of rows per item: the painters hand out bands.
    constexpr int kRowsPerItem = 8;
    Painters::Get().ForRows(count * kRowsPerItem, [&](int y0, int y1) {
        for (int i = (y0 + kRowsPerItem - 1) / kRowsPerItem; i * kRowsPerItem < y1; ++i) item(i);
    });
}

// A family of pictures whose pixels follow from their index alone (the courts of the table, the
// avatars of the fake players, the bags): the first one asked for draws the whole family in one
// burst, which keeps all the painters busy instead of waking them for each small picture.
class PictureSet {
public:
    // rows(item, rgba, y0, y1) draws rows [y0, y1) of the item-th picture (y0 even).
    using Rows = std::function<void(int item, uint8_t* rgba, int y0, int y1)>;

    PictureSet(int count, int w, int h, const Rows& rows) {
        std::vector<engine::TexturePtr> textures(static_cast<size_t>(count));
        ForItems(count, [&](int i) { textures[static_cast<size_t>(i)] = NewTexture("", w, h); });
        Painters::Get().ForRows(count * h, [&](int y0, int y1) {
            for (int y = y0; y < y1;) {  // a band may run from one picture into the next
                const int item = y / h, base = item * h, end = std::min(y1, base + h);
                rows(item, textures[static_cast<size_t>(item)]->rgba.data(), y - base, end - base);
                y = end;
            }
        });
        for (auto& t : textures) pictures_.push_back(std::make_unique<Keepsake>(std::move(t)));
    }
    engine::TexturePtr Take(int item, const std::string& name) { return pictures_[static_cast<size_t>(item)]->Take(name); }

private:
    std::vector<std::unique_ptr<Keepsake>> pictures_;
};

// Most of a picture is flat or gently shaded; its detail is in edges a few pixels wide. So the shading
// runs on every second pixel of every second row first, and the pixels between four grid samples are
// shaded only where those samples differ; where they agree, the pixels between are blended from them.
// A smooth gradient blends true; an edge shows as a jump between samples, and every shape here is
// drawn at least a pixel and a bit wide so that none falls between the samples unseen.
// `shade(x, y)` takes pixel indices (it is also asked for x == w and y == h, just outside) and
// `finish(x, y, colour)` then adjusts every pixel (fine grain that no blend could carry).
constexpr float kFlat = 6.0f / 255.0f;

Hot float Spread(float p, float q, float r, float s) {
    return std::max(std::max(p, q), std::max(r, s)) - std::min(std::min(p, q), std::min(r, s));
}

Hot bool Alike(const Color& a, const Color& b, const Color& c, const Color& d, float flat) {
    return std::max(std::max(Spread(a.r, b.r, c.r, d.r), Spread(a.g, b.g, c.g, d.g)),
                    std::max(Spread(a.b, b.b, c.b, d.b), Spread(a.a, b.a, c.a, d.a))) < flat;
}

Hot Color Halfway(const Color& a, const Color& b) {
    return Color{(a.r + b.r) * 0.5f, (a.g + b.g) * 0.5f, (a.b + b.b) * 0.5f, (a.a + b.a) * 0.5f};
}

struct NoFinish {
    void operator()(int, int, Color&) const {}
};

// Rows [y0, y1) of a w x h picture into `rgba`; y0 is even.
template <class Shade, class Finish>
void RasterRows(uint8_t* rgba, int w, int h, int y0, int y1, const Shade& shade, const Finish& finish,
                float flat = kFlat) {
    const int cols = w / 2 + 1;  // grid samples on a row: x = 0, 2, ..., w (or w + 1 when w is odd)
    std::vector<Color> above(static_cast<size_t>(cols)), below(static_cast<size_t>(cols));
    for (int i = 0; i < cols; ++i) above[static_cast<size_t>(i)] = shade(2 * i, y0);
    const auto put = [&](int x, int y, Color c) {
        if (x >= w || y >= h) return;
        finish(x, y, c);
        uint8_t* px = rgba + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        px[0] = To8(c.r);
        px[1] = To8(c.g);
        px[2] = To8(c.b);
        px[3] = To8(c.a);
    };
    for (int y = y0; y < y1; y += 2) {
        for (int i = 0; i < cols; ++i) below[static_cast<size_t>(i)] = shade(2 * i, y + 2);
        for (int i = 0; i + 1 < cols; ++i) {
            const int x = 2 * i;
            const Color& a = above[static_cast<size_t>(i)];
            const Color& b = above[static_cast<size_t>(i) + 1];
            const Color& c = below[static_cast<size_t>(i)];
            const Color& d = below[static_cast<size_t>(i) + 1];
            put(x, y, a);
            if (Alike(a, b, c, d, flat)) {
                put(x + 1, y, Halfway(a, b));
                put(x, y + 1, Halfway(a, c));
                put(x + 1, y + 1, Halfway(Halfway(a, b), Halfway(c, d)));
            } else {
                put(x + 1, y, shade(x + 1, y));
                put(x, y + 1, shade(x, y + 1));
                put(x + 1, y + 1, shade(x + 1, y + 1));
            }
        }
        std::swap(above, below);
    }
}

// Draws a texture by calling `shade(p)` with pixels' centres, in pixels, y down (and `finish`, as
// above, on every pixel).
template <class F, class Finish = NoFinish>
engine::TexturePtr Draw(const std::string& name, int w, int h, F shade, Finish finish = {}) {
    auto t = NewTexture(name, w, h);
    uint8_t* rgba = t->rgba.data();
    const auto at = [&shade](int x, int y) { return shade(P2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}); };
    Painters::Get().ForRows(h, [&](int y0, int y1) { RasterRows(rgba, w, h, y0, y1, at, finish); });
    return t;
}

// ---------------------------------------------------------------------------------------------
// Balls. A design is a colour for every direction on the ball, so the wrapped texture and the flat
// icon show the same ball. Directions: p = (cos(lat) sin(lon), sin(lat), -cos(lat) cos(lon)), the
// mapping of the engine's sphere mesh.

constexpr int kBallDesigns = 13;
constexpr float kNineBadge = 0.36f, kStarBadge = 0.34f;  // badge radii, radians
constexpr float kBoltTeeth = 5.0f, kBoltHeight = 0.34f;  // Thunder's zigzag round the ball
constexpr int kBallTexW = 256, kBallTexH = 128;
constexpr int kBallIcon = 96;

struct SpherePoint {
    Vec3 p;
    float lon = 0;  // -pi..pi
    float lat = 0;  // -pi/2 (south) .. pi/2 (north)
    float cosLat = 1;
    float aa = 0;   // a pixel's width on the ball, in radians
};

// The classic eight-panel ball: two great circles (the planes x = 0 and y = 0) and two rings around
// the x axis. `distance` is to the nearest seam, in radians; neighbouring panels have opposite parity.
constexpr float kRingCos = 0.6427876f, kRingSin = 0.7660444f;  // the rings' radius: 50 degrees

struct Seams {
    float distance = 0;
    bool parity = false;
};

Hot Seams BallSeams(Vec3 p) {
    const float ax = std::fabs(p.x);
    const float ring = std::fabs(ax - kRingCos) * (1.0f / kRingSin);
    return Seams{std::min(std::min(ax, std::fabs(p.y)), ring), ((p.x > 0.0f) != (p.y > 0.0f)) != (ax > kRingCos)};
}



// Points spread evenly over the ball (a Fibonacci spiral), each with a frame for drawing a flat
// shape on the ball around it: `right` and `up` as seen from outside, up towards the north pole.
struct Spot {
    Vec3 centre, right, up;
    float size = 1;
};

Spot MakeSpot(Vec3 c, float size) {
    Vec3 up{0, 1, 0};
    if (std::fabs(c.y) > 0.95f) up = Vec3{0, 0, -1};
    const Vec3 right = engine::Cross(up, c).normalized();
    return Spot{c, right, engine::Cross(c, right), size};
}

std::vector<Spot> Spots(int n, uint32_t seed, float minSize, float maxSize) {
    std::vector<Spot> spots;
    const float golden = kPi * (3.0f - std::sqrt(5.0f));
    const float turn = Unit(Mix32(seed)) * kTau;
    for (int i = 0; i < n; ++i) {
        const float y = 1.0f - (static_cast<float>(i) + 0.5f) * 2.0f / static_cast<float>(n);
        const float r = std::sqrt(1.0f - y * y), a = golden * static_cast<float>(i) + turn;
        const float size = minSize + (maxSize - minSize) * Unit(Mix32(seed + 17u * static_cast<uint32_t>(i) + 1u));
        spots.push_back(MakeSpot(Vec3{r * std::cos(a), y, r * std::sin(a)}, size));
    }
    return spots;
}

// Where p falls in the frame of the nearest spot that can reach it, in radians; false when none.
bool NearSpot(const std::vector<Spot>& spots, Vec3 p, float reach, P2* local, const Spot** which) {
    const float minDot = std::cos(reach);
    float best = minDot;
    const Spot* found = nullptr;
    for (const Spot& s : spots) {
        const float d = engine::Dot(p, s.centre);
        if (d > best) {
            best = d;
            found = &s;
        }
    }
    if (!found) return false;
    // y down, as the 2D distances expect.
    *local = P2{engine::Dot(p, found->right), -engine::Dot(p, found->up)};
    *which = found;
    return true;
}

// A six-armed snowflake of radius r at the origin of `q`.
float Snowflake(P2 q, float r, float w) {
    const float rad = Len(q.x, q.y);
    if (rad > r + w * 2.0f) return rad - r;
    float a = FastAtan2(q.y, q.x) + kTau;
    a = Mod(a, kPi / 3.0f);
    if (a > kPi / 6.0f) a = kPi / 3.0f - a;
    const P2 f{rad * FastCos(a), rad * FastSin(a)};
    constexpr float c60 = 0.5f, s60 = 0.8660254f;
    float d = Segment(f, 0, 0, r, 0);
    d = std::min(d, Segment(f, r * 0.45f, 0, r * (0.45f + 0.3f * c60), r * 0.3f * s60));
    d = std::min(d, Segment(f, r * 0.7f, 0, r * (0.7f + 0.2f * c60), r * 0.2f * s60));
    return d - w;
}

// Smooth swirls from a few crossed waves: cheap "noise" for marble and nebulae, in about [-1, 1].
float Swirl(Vec3 p, float phase) {
    return 0.5f * FastSin(3.1f * p.x + 1.7f * p.y + phase) + 0.35f * FastSin(5.3f * p.y - 4.1f * p.z + 1.1f + phase) +
           0.25f * FastSin(7.7f * p.z + 6.1f * p.x + 2.3f) + 0.15f * FastSin(11.0f * p.x - 9.0f * p.y + 13.0f * p.z);
}

// A badge at the two ends of the z axis (the crossing of the great circles), of radius `r`: true
// when p is on or near one, with p's position on it in `q` (units of r, y down).
bool Badge(Vec3 p, float r, P2* q) {
    if (std::fabs(p.z) < std::cos(r * 1.4f)) return false;
    const float s = p.z > 0.0f ? 1.0f : -1.0f;
    // Right is +x seen from +z and -x seen from -z; up is +y on both.
    *q = P2{p.x * s / r, -p.y / r};
    return true;
}

// The digit nine, about one unit tall, centred on the origin; distance in the same units.
float Nine(P2 q) {
    const float ring = std::fabs(Len(q.x, q.y + 0.22f) - 0.26f);
    const float stem = Segment(q, 0.26f, -0.22f, 0.24f, 0.22f);
    const float tail = Segment(q, 0.24f, 0.22f, 0.02f, 0.48f);
    return std::min({ring, stem, tail}) - 0.085f;
}

// A design in three layers. The base is smooth (gradients, broad shapes whose edges may soften over
// a couple of texels): it is shaded on every second texel and blended between. The detail (thin lines,
// small stars, badges: what a blend would break up) and the seams are drawn exactly on every texel.
Color BallBase(int design, const SpherePoint& s) {
    const Vec3 p = s.p;
    switch (design) {
        default:
        case 0:  // Rookie: the classic orange ball
            return Scale(Rgb(0.90f, 0.42f, 0.11f), 0.96f + 0.04f * p.y);
        case 1:  // Street King: purple and gold panels (their borders lie under the seams)
            return BallSeams(p).parity ? Rgb(0.42f, 0.17f, 0.66f) : Rgb(0.98f, 0.75f, 0.14f);
        case 2: {  // Blaze: flames licking up from the south over a dark red ball
            Color c = Mix(Rgb(0.30f, 0.03f, 0.02f), Rgb(0.10f, 0.02f, 0.02f), 0.5f + 0.5f * p.y);
            const float s1 = 0.5f + 0.5f * FastCos(6.0f * s.lon);
            const float s2 = 0.5f + 0.5f * FastCos(9.0f * s.lon + 1.3f);
            const float t1 = s1 * s1 * s1, t2 = 0.7f * s2 * s2 * s2;
            const bool first = t1 >= t2;
            const float top = -0.2f + 0.75f * (first ? t1 : t2);
            // Slope of the flame's edge, to turn the height difference into a distance.
            const float slope = 0.75f * (first ? 3.0f * s1 * s1 * -3.0f * FastSin(6.0f * s.lon)
                                               : 0.7f * 3.0f * s2 * s2 * -4.5f * FastSin(9.0f * s.lon + 1.3f));
            const float cosLat = std::max(s.cosLat, 0.05f);
            const float d = (s.lat - top) / std::sqrt(1.0f + slope * slope / (cosLat * cosLat));
            const Color flame = Gradient(std::array<Color, 4>{Rgb(1.0f, 0.9f, 0.45f), Rgb(1.0f, 0.62f, 0.12f),
                                                               Rgb(0.95f, 0.30f, 0.05f), Rgb(0.85f, 0.12f, 0.04f)},
                                         1.0f + d / 0.6f);
            Paint(c, flame, Cover(d, s.aa));
            return c;
        }
        case 3: {  // Ocean: rolling waves of blue with white crests
            const float f = (s.lat + 0.13f * FastSin(5.0f * s.lon + 2.0f * s.lat)) / 0.36f;
            const float t = f - Floor(f);
            const float aaF = s.aa / 0.36f * 1.3f;
            Color c = Mix(Rgb(0.04f, 0.20f, 0.52f), Rgb(0.08f, 0.58f, 0.82f), Cover(Band(t, 0.55f), aaF));
            Paint(c, Rgb(0.92f, 0.97f, 1.0f), Cover(std::fabs(t - 0.55f) - 0.08f, aaF));
            return c;
        }
        case 4:  // Thunder: a storm-dark ball (the bolt is detail)
            return Mix(Rgb(0.22f, 0.24f, 0.36f), Rgb(0.10f, 0.10f, 0.22f), 0.5f + 0.5f * p.y);
        case 5:  // Jade: green marble (its veins are detail)
            return Mix(Rgb(0.02f, 0.33f, 0.24f), Rgb(0.05f, 0.62f, 0.42f), 0.5f + 0.5f * Swirl(p, 0.3f));
        case 6:  // Sunset: yellow sky fading through orange and pink to purple
            return Gradient(std::array<Color, 5>{Rgb(0.30f, 0.10f, 0.45f), Rgb(0.78f, 0.20f, 0.52f),
                                                 Rgb(0.97f, 0.38f, 0.42f), Rgb(0.99f, 0.60f, 0.25f),
                                                 Rgb(1.0f, 0.86f, 0.40f)},
                            0.5f + s.lat / kPi);
        case 7:  // Frost: ice blue
            return Mix(Rgb(0.56f, 0.76f, 0.95f), Rgb(0.80f, 0.92f, 1.0f), 0.5f + 0.5f * p.y);
        case 8:  // Midnight: a navy sky
            return Mix(Rgb(0.03f, 0.05f, 0.18f), Rgb(0.09f, 0.05f, 0.24f), 0.5f + 0.5f * p.x);
        case 9: {  // Golden: polished metal with the sky reflected in bands
            const float env = 0.5f + 0.5f * FastSin(4.0f * s.lat + 0.8f * FastCos(2.0f * s.lon) + 0.6f);
            Color c = Mix(Rgb(0.55f, 0.36f, 0.07f), Rgb(1.0f, 0.83f, 0.36f), env);
            Paint(c, Rgb(1.0f, 0.97f, 0.80f), 0.6f * Smooth(0.88f, 1.0f, env));
            return c;
        }
        case 10:  // Lucky Nine: emerald panels
            return BallSeams(p).parity ? Rgb(0.05f, 0.50f, 0.24f) : Rgb(0.10f, 0.62f, 0.30f);
        case 11: {  // Cosmic: coloured nebulae in deep space
            const float n1 = Swirl(p, 0.0f), n2 = Swirl(Vec3{p.z, p.x, p.y}, 1.9f);
            Color c = Mix(Rgb(0.04f, 0.02f, 0.14f), Rgb(0.12f, 0.05f, 0.32f), 0.5f + 0.5f * n1);
            Paint(c, Rgb(0.80f, 0.22f, 0.66f), 0.8f * Smooth(0.15f, 0.75f, n1));
            Paint(c, Rgb(0.22f, 0.66f, 0.92f), 0.7f * Smooth(0.3f, 0.85f, n2));
            return c;
        }
        case 12:  // Legend: black leather
            return Rgb(0.08f, 0.08f, 0.09f);
    }
}

// Where Frost's snowflakes and Midnight's stars lie.
const std::vector<Spot>& Flakes() {
    static const std::vector<Spot> flakes = Spots(16, 7u, 0.16f, 0.24f);
    return flakes;
}
const std::vector<Spot>& Stars() {
    static const std::vector<Spot> stars = Spots(22, 8u, 0.05f, 0.11f);
    return stars;
}

// The fine parts of a design, over its base.
void PaintBallDetail(int design, const SpherePoint& s, Color& c) {
    const Vec3 p = s.p;
    const float aa = s.aa;
    switch (design) {
        case 4: {  // a yellow lightning bolt zigzagging round the ball
            const float x = s.lon * (kBoltTeeth / kTau) + 0.25f;
            const float tri = 4.0f * std::fabs(x - Floor(x) - 0.5f) - 1.0f;  // -1..1, a tooth per period
            const float amp = kBoltHeight, slope = amp * 4.0f * kBoltTeeth / kTau;
            const float off = std::fabs(s.lat - amp * tri);
            if (off > 0.3f) return;
            const float cosLat = std::max(s.cosLat, 0.05f);
            const float d = off / std::sqrt(1.0f + slope * slope / (cosLat * cosLat));
            Paint(c, Rgb(1.0f, 0.85f, 0.2f), 0.35f * (1.0f - Smooth(0.0f, 0.22f, d)));  // the glow
            Paint(c, Rgb(1.0f, 0.88f, 0.22f), Cover(d - 0.075f, aa));
            Paint(c, Rgb(1.0f, 1.0f, 0.85f), Cover(d - 0.025f, aa));
            return;
        }
        case 5: {  // pale veins through the marble
            const float marble = FastSin(6.0f * (p.x + 0.6f * p.y + 0.3f * p.z) + 3.0f * Swirl(p, 0.3f));
            Paint(c, Rgb(0.70f, 0.96f, 0.84f), 0.75f * (1.0f - Smooth(0.0f, 0.2f, std::fabs(marble))));
            return;
        }
        case 6:  // the sun's reflection: dark bars thickening towards the south
            if (s.lat < 0.0f) {
                const float f = -s.lat / 0.16f, t = f - Floor(f);
                const float w = 0.1f + 0.25f * (-s.lat / (0.5f * kPi));
                Paint(c, Rgb(0.30f, 0.08f, 0.35f), 0.55f * Cover(std::fabs(t - 0.5f) - w, aa / 0.16f));
            }
            return;
        case 7: {  // white snowflakes
            P2 q;
            const Spot* spot = nullptr;
            if (NearSpot(Flakes(), p, 0.3f, &q, &spot)) Paint(c, Rgb(1.0f, 1.0f, 1.0f), Cover(Snowflake(q, spot->size, 0.018f), aa));
            return;
        }
        case 8: {  // golden stars
            P2 q;
            const Spot* spot = nullptr;
            if (NearSpot(Stars(), p, 0.16f, &q, &spot)) Paint(c, Rgb(1.0f, 0.93f, 0.62f), Cover(Star5(q, 0, 0, spot->size, 0.45f), aa));
            return;
        }
        case 10: {  // a 9 in a white badge
            constexpr float r = kNineBadge;
            P2 q;
            if (!Badge(p, r, &q)) return;
            const float ra = aa / r, rad = Len(q.x, q.y);
            Paint(c, Rgb(0.04f, 0.36f, 0.16f), Cover(rad - 1.0f, ra));
            Paint(c, Rgb(0.98f, 0.98f, 0.95f), Cover(rad - 0.86f, ra));
            Paint(c, Rgb(0.04f, 0.40f, 0.18f), Cover(Nine(P2{q.x * 1.35f, q.y * 1.35f}) / 1.35f, ra));
            return;
        }
        case 11: {  // stars scattered through the nebulae
            const auto cell = [](float v) { return static_cast<int32_t>(Floor(v * 24.0f)); };
            const int32_t ix = cell(p.x), iy = cell(p.y), iz = cell(p.z);
            const uint32_t h = Mix32(static_cast<uint32_t>(ix) * 73856093u ^ static_cast<uint32_t>(iy) * 19349663u ^
                                     static_cast<uint32_t>(iz) * 83492791u);
            if (Unit(h) >= 0.07f) return;
            const Vec3 centre{(static_cast<float>(ix) + 0.5f) / 24.0f, (static_cast<float>(iy) + 0.5f) / 24.0f,
                              (static_cast<float>(iz) + 0.5f) / 24.0f};
            const float d = (p - centre.normalized()).length();
            Paint(c, Rgb(1.0f, 1.0f, 0.95f), Cover(d - 0.02f - 0.012f * Unit(Mix32(h)), aa));
            return;
        }
        case 12: {  // a gold star in a gold ring
            constexpr float r = kStarBadge;
            P2 q;
            if (!Badge(p, r, &q)) return;
            const float ra = aa / r, rad = Len(q.x, q.y);
            Paint(c, Rgb(0.08f, 0.08f, 0.09f), Cover(rad - 1.0f, ra));
            Paint(c, Rgb(0.96f, 0.76f, 0.26f), Cover(std::fabs(rad - 0.9f) - 0.06f, ra));
            Paint(c, Rgb(1.0f, 0.82f, 0.32f), Cover(Star5(q, 0, 0.06f, 0.72f, 0.45f), ra));
            return;
        }
        default:
            return;
    }
}

// Whether a design's detail may touch anything within `reach` of s: a quick, generous test, so that
// the texels far from every detail skip drawing it.
bool DetailNear(int design, const SpherePoint& s, float reach) {
    switch (design) {
        case 4: {
            const float x = s.lon * (kBoltTeeth / kTau) + 0.25f;
            const float tri = 4.0f * std::fabs(x - Floor(x) - 0.5f) - 1.0f;
            return std::fabs(s.lat - kBoltHeight * tri) < 0.3f + reach;
        }
        case 6:
            return s.lat < reach;
        case 7:
        case 8: {
            const std::vector<Spot>& spots = design == 7 ? Flakes() : Stars();
            const float minDot = std::cos((design == 7 ? 0.3f : 0.16f) + reach);
            for (const Spot& spot : spots)
                if (engine::Dot(s.p, spot.centre) > minDot) return true;
            return false;
        }
        case 10:
            return std::fabs(s.p.z) > std::cos(kNineBadge + reach);
        case 12:
            return std::fabs(s.p.z) > std::cos(kStarBadge + reach);
        default:
            return true;  // veins and stars are everywhere
    }
}

int DesignOf(const std::string& name, int ballId) {
    if (ballId >= 0 && ballId < kBallDesigns) return ballId;
    return static_cast<int>(Hash(name) % kBallDesigns);
}

// Each design's seams: half width (radians), colour, how deep the leather beside them is pressed,
// and the badge (radius round the z axis, 0 for none) they stop at.
struct SeamStyle {
    float width;
    Color color;
    float groove;
    float badge;
    float badgeCos = std::cos(badge), badgeSin = std::sin(badge);
};

const std::array<SeamStyle, kBallDesigns>& SeamStyles() {
    constexpr float w = 0.028f;
    const Color black = Rgb(0.07f, 0.05f, 0.04f);
    static const std::array<SeamStyle, kBallDesigns> styles{{
        {w, black, 0.22f, 0.0f},                                  // Rookie
        {w, black, 0.22f, 0.0f},                                  // Street King
        {w * 0.8f, black, 0.1f, 0.0f},                            // Blaze
        {w * 0.8f, Rgb(0.90f, 0.95f, 1.0f), 0.1f, 0.0f},          // Ocean
        {w, Rgb(0.05f, 0.05f, 0.10f), 0.22f, 0.0f},               // Thunder
        {w, Rgb(0.90f, 0.74f, 0.30f), 0.12f, 0.0f},               // Jade
        {w, Rgb(0.14f, 0.05f, 0.14f), 0.22f, 0.0f},               // Sunset
        {w * 0.9f, Rgb(0.42f, 0.56f, 0.76f), 0.1f, 0.0f},         // Frost
        {w * 0.8f, Rgb(0.24f, 0.30f, 0.55f), 0.1f, 0.0f},         // Midnight
        {w, Rgb(0.36f, 0.22f, 0.04f), 0.15f, 0.0f},               // Golden
        {w, Rgb(0.96f, 0.97f, 0.94f), 0.12f, kNineBadge},         // Lucky Nine
        {w * 0.7f, Rgb(0.70f, 0.60f, 0.98f), 0.05f, 0.0f},        // Cosmic
        {w * 1.25f, Rgb(0.96f, 0.76f, 0.26f), 0.0f, kStarBadge},  // Legend
    }};
    return styles;
}

// The seams of `design` over the colour at p, on every texel.
Hot void PaintBallSeams(const SeamStyle& style, Vec3 p, float aa, Color& c) {
    const Seams seams = BallSeams(p);
    if (seams.distance > style.width * 2.6f) return;  // most of the ball: nothing of a seam here
    float k = 1.0f;
    if (style.badge > 0.0f) {  // the seams run under the badge: they stop at its edge
        const float outside = (style.badgeCos - std::fabs(p.z)) / style.badgeSin;
        k = Clamp01(0.5f + outside / aa);
        if (k <= 0.0f) return;
    }
    c = Scale(c, 1.0f - k * style.groove * (1.0f - Smooth(style.width, style.width * 2.6f, seams.distance)));
    Paint(c, style.color, k * Cover(seams.distance - style.width, aa));
}

// Which designs have detail drawn on every texel.
constexpr std::array<bool, kBallDesigns> kBallDetail{false, false, false, false, true, true, true,
                                                     true,  true,  false, true, true, true};

// How pebbled each design's leather is (the metal, marble and space balls are smooth).
constexpr std::array<float, kBallDesigns> kBallGrain{0.12f, 0.10f, 0.0f, 0.0f, 0.10f, 0.0f, 0.08f,
                                                     0.0f, 0.0f, 0.0f, 0.10f, 0.0f, 0.25f};

// How strongly the icon's highlight shines on each design: leather is dull, gold is polished.
constexpr std::array<float, kBallDesigns> kBallGloss{0.22f, 0.25f, 0.3f, 0.35f, 0.3f, 0.45f, 0.3f,
                                                     0.5f, 0.35f, 0.8f, 0.3f, 0.4f, 0.55f};

// Every design's sheet (its equirectangular texture), drawn together: the first ball asked for draws
// all thirteen in one burst on the painters (the game asks for all of them at start-up, one after
// another). Textures of any name with a design take it; the icons look their colours up in it.
class BallSheets {
public:
    static BallSheets& Get() {
        static BallSheets all;
        return all;
    }
    Keepsake& Of(int design) { return *sheets_[static_cast<size_t>(design)]; }

private:
    BallSheets() {
        // Longitudes of every column and latitudes of every row, one past the last of each for the raster.
        for (size_t x = 0; x < lon_.size(); ++x) {
            lon_[x] = (static_cast<float>(x) + 0.5f) / kBallTexW * kTau - kPi;
            cosLon_[x] = std::cos(lon_[x]);
            sinLon_[x] = std::sin(lon_[x]);
        }
        for (size_t y = 0; y < lat_.size(); ++y) {
            lat_[y] = kPi * (0.5f - (static_cast<float>(y) + 0.5f) / kBallTexH);
            cosLat_[y] = std::cos(lat_[y]);
            sinLat_[y] = std::sin(lat_[y]);
        }
        // The buffers are made on the painters too: first writes to fresh memory are page faults.
        std::array<engine::TexturePtr, kBallDesigns> textures;
        ForItems(kBallDesigns, [&](int design) {
            textures[static_cast<size_t>(design)] = NewTexture("Ball" + std::to_string(design), kBallTexW, kBallTexH);
        });
        Painters::Get().ForRows(kBallDesigns * kBallTexH, [&](int y0, int y1) {
            // Rows of the stacked sheets; a band may span two designs (or all of them, painting alone).
            for (int y = y0; y < y1;) {
                const int design = y / kBallTexH, base = design * kBallTexH;
                const int end = std::min(y1, base + kBallTexH);
                Render(design, y - base, end - base, textures[static_cast<size_t>(design)]->rgba.data());
                y = end;
            }
        });
        for (size_t i = 0; i < textures.size(); ++i) sheets_[i] = std::make_unique<Keepsake>(std::move(textures[i]));
    }

    Vec3 Direction(int x, int y) const {
        const size_t i = static_cast<size_t>(x), j = static_cast<size_t>(y);
        return Vec3{cosLat_[j] * sinLon_[i], sinLat_[j], -cosLat_[j] * cosLon_[i]};
    }

    // The leather's pebbles: each texel (about a degree and a half of the ball) a little lighter or
    // darker, -0.5..0.5.
    static float Grain(int x, int y) {
        return Unit(Mix32(static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u)) - 0.5f;
    }

    SpherePoint At(int x, int y) const {
        SpherePoint s;
        s.p = Direction(x, y);
        s.lon = lon_[static_cast<size_t>(x)];
        s.lat = lat_[static_cast<size_t>(y)];
        s.cosLat = cosLat_[static_cast<size_t>(y)];
        s.aa = kPi / kBallTexH;
        return s;
    }

    // Rows [y0, y1) (y0 even) of one design. The base is shaded on every second texel of every
    // second row and blended between; each 2x2 cell then looks, once, whether a seam or a detail
    // comes near it, and only then are they drawn on its four texels.
    void Render(int design, int y0, int y1, uint8_t* rgba) const {
        const float grain = kBallGrain[static_cast<size_t>(design)];
        const SeamStyle& seams = SeamStyles()[static_cast<size_t>(design)];
        const bool detail = kBallDetail[static_cast<size_t>(design)];
        const float texel = kPi / kBallTexH;
        const float seamReach = seams.width * 2.6f + 2.0f * texel;  // a cell's centre to its corners, and some
        constexpr int cols = kBallTexW / 2 + 1;
        std::array<Color, cols> above{}, below{};
        for (int i = 0; i < cols; ++i) above[static_cast<size_t>(i)] = BallBase(design, At(2 * i, y0));
        for (int y = y0; y < y1; y += 2) {
            for (int i = 0; i < cols; ++i) below[static_cast<size_t>(i)] = BallBase(design, At(2 * i, y + 2));
            for (int i = 0; i + 1 < cols; ++i) {
                const int x = 2 * i;
                const Color& a = above[static_cast<size_t>(i)];
                const Color& b = above[static_cast<size_t>(i) + 1];
                const Color& c = below[static_cast<size_t>(i)];
                const Color& d = below[static_cast<size_t>(i) + 1];
                const Color ab = Halfway(a, b), cd = Halfway(c, d);
                const Color cell[4] = {a, ab, Halfway(a, c), Halfway(ab, cd)};
                const SpherePoint centre = At(x + 1, y + 1);
                const bool nearSeam = BallSeams(centre.p).distance < seamReach;
                const bool nearDetail = detail && DetailNear(design, centre, 2.0f * texel);
                for (int k = 0; k < 4; ++k) {
                    const int tx = x + (k & 1), ty = y + (k >> 1);
                    if (ty >= kBallTexH) continue;
                    Color px = cell[k];
                    if (nearSeam || nearDetail) {
                        const SpherePoint s = At(tx, ty);
                        if (nearDetail) PaintBallDetail(design, s, px);
                        if (nearSeam) PaintBallSeams(seams, s.p, s.aa, px);
                    }
                    if (grain > 0.0f) px = Scale(px, 1.0f + grain * Grain(tx, ty));
                    uint8_t* out = rgba + (static_cast<size_t>(ty) * kBallTexW + static_cast<size_t>(tx)) * 4;
                    out[0] = To8(px.r);
                    out[1] = To8(px.g);
                    out[2] = To8(px.b);
                    out[3] = 255;
                }
            }
            std::swap(above, below);
        }
    }

    std::array<std::unique_ptr<Keepsake>, kBallDesigns> sheets_;
    std::array<float, kBallTexW + 1> lon_{}, cosLon_{}, sinLon_{};
    std::array<float, kBallTexH + 1> lat_{}, cosLat_{}, sinLat_{};
};

// How the icon sees the ball: for every icon pixel, the four texels of the design it shows with their
// filter weights, and its light. The same for every ball, so it is worked out once.
struct IconLens {
    struct Pixel {
        std::array<uint32_t, 4> texel{};  // byte offsets into a sheet
        std::array<float, 4> weight{};
        float shade = 0, shine = 0, rim = 1;
        uint8_t alpha = 0;
    };
    std::vector<Pixel> pixels;  // rows top to bottom

    static const IconLens& Get() {
        static const IconLens lens;
        return lens;
    }

private:
    IconLens() {
        const float half = kBallIcon * 0.5f, radius = half - 1.5f;
        // The ball turned a little so the icon shows its seams (and badge) from an interesting side.
        const engine::Quat turn = engine::Quat::Euler(Vec3{-18.0f, 24.0f, 0.0f});
        const Vec3 light = Vec3{-0.45f, 0.60f, 0.66f}.normalized();
        const Vec3 halfway = (light + Vec3{0, 0, 1}).normalized();
        pixels.resize(static_cast<size_t>(kBallIcon) * kBallIcon);
        Painters::Get().ForRows(kBallIcon, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kBallIcon; ++x) {
                Pixel& px = pixels[static_cast<size_t>(y) * kBallIcon + static_cast<size_t>(x)];
                const float dx = (static_cast<float>(x) + 0.5f - half) / radius, dy = (static_cast<float>(y) + 0.5f - half) / radius;
                const float r = std::sqrt(dx * dx + dy * dy);
                px.alpha = To8(Cover((r - 1.0f) * radius, 1.0f));
                // Pixels outside the ball show its rim's colour at alpha 0, so filtering keeps the edge clean.
                const float k = r > 0.999f ? 0.999f / r : 1.0f;
                const Vec3 n{dx * k, -dy * k, std::sqrt(std::max(1.0f - r * r * k * k, 0.0f))};
                const Vec3 p = turn * n;
                const float lon = std::atan2(p.x, -p.z), lat = std::atan2(p.y, Len(p.x, p.z));
                const float u = (lon + kPi) / kTau * kBallTexW - 0.5f, v = (0.5f * kPi - lat) / kPi * kBallTexH - 0.5f;
                const float fu = std::floor(u), fv = std::floor(v), tu = u - fu, tv = v - fv;
                const int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
                const auto offset = [](int tx, int ty) {
                    tx = (tx % kBallTexW + kBallTexW) % kBallTexW;
                    ty = std::clamp(ty, 0, kBallTexH - 1);
                    return static_cast<uint32_t>((ty * kBallTexW + tx) * 4);
                };
                px.texel = {offset(x0, y0), offset(x0 + 1, y0), offset(x0, y0 + 1), offset(x0 + 1, y0 + 1)};
                px.weight = {(1 - tu) * (1 - tv), tu * (1 - tv), (1 - tu) * tv, tu * tv};
                const float diffuse = std::max(engine::Dot(n, light), 0.0f);
                float shine = std::max(engine::Dot(n, halfway), 0.0f);
                for (int i = 0; i < 5; ++i) shine *= shine;  // ^32
                px.shade = (0.38f + 0.72f * diffuse) * (0.8f + 0.2f * n.z);
                px.shine = shine * 1.4f;
                // A dark rim keeps a pale ball readable on a pale panel.
                px.rim = 1.0f - 0.45f * Cover((0.985f - r) * radius, 1.5f);
            }
        });
    }
};

// Every design's icon, drawn together the first time one is asked for, from the sheets.
class BallIcons {
public:
    static BallIcons& Get() {
        static BallIcons all;
        return all;
    }
    Keepsake& Of(int design) { return *icons_[static_cast<size_t>(design)]; }

private:
    BallIcons() {
        BallSheets& sheets = BallSheets::Get();  // drawn first, from this thread
        const IconLens& lens = IconLens::Get();
        std::array<engine::TexturePtr, kBallDesigns> textures;
        ForItems(kBallDesigns, [&](int design) {
            textures[static_cast<size_t>(design)] = NewTexture("BallIcon" + std::to_string(design), kBallIcon, kBallIcon);
        });
        Painters::Get().ForRows(kBallDesigns * kBallIcon, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const int design = y / kBallIcon;
                const engine::Texture& sheet = sheets.Of(design).pixels();
                Draw(lens, sheet, kBallGloss[static_cast<size_t>(design)], y - design * kBallIcon,
                     textures[static_cast<size_t>(design)]->rgba.data());
            }
        });
        for (size_t i = 0; i < textures.size(); ++i) icons_[i] = std::make_unique<Keepsake>(std::move(textures[i]));
    }

    // One row of an icon: the lens's texels of the sheet, lit.
    static void Draw(const IconLens& lens, const engine::Texture& sheet, float gloss, int y, uint8_t* rgba) {
        uint8_t* out = rgba + static_cast<size_t>(y) * kBallIcon * 4;
        const uint8_t* texels = sheet.rgba.data();
        for (size_t i = static_cast<size_t>(y) * kBallIcon; i < static_cast<size_t>(y + 1) * kBallIcon; ++i) {
            const IconLens::Pixel& px = lens.pixels[i];
            const uint8_t* a = texels + px.texel[0];
            const uint8_t* b = texels + px.texel[1];
            const uint8_t* c = texels + px.texel[2];
            const uint8_t* d = texels + px.texel[3];
            const float highlight = Clamp01(px.shine * gloss);
            for (int k = 0; k < 3; ++k) {
                const float texel =
                    (a[k] * px.weight[0] + b[k] * px.weight[1] + c[k] * px.weight[2] + d[k] * px.weight[3]) * (1.0f / 255.0f);
                const float lit = texel * px.shade;
                *out++ = To8((lit + (1.0f - lit) * highlight) * px.rim);
            }
            *out++ = px.alpha;
        }
    }

    std::array<std::unique_ptr<Keepsake>, kBallDesigns> icons_;
};

// ---------------------------------------------------------------------------------------------
// Courts: a place behind a court with a hoop, in a 16:10 picture.

constexpr int kCourtW = 160, kCourtH = 100;
constexpr int kTitleW = 160, kTitleH = 40;
// Courts are laid out on a 240 x 150 drawing and scaled to the picture; edges ramp over one pixel.
constexpr float kCourtDrawW = 240.0f, kCourtDrawH = 150.0f;
constexpr float kCourtScale = kCourtDrawW / kCourtW;
constexpr float kCourtAA = kCourtScale;

enum class Place { Yard, Park, Downtown, Harbour, Beach, PalmBay, NightCity, Arena, Mystery };

Place PlaceOf(const std::string& name, int courtId) {
    constexpr Place kByCourt[] = {Place::Yard,    Place::Park,    Place::Downtown,  Place::Harbour,
                                  Place::Beach,   Place::PalmBay, Place::NightCity, Place::Arena};
    constexpr int kPlaces = static_cast<int>(std::size(kByCourt));
    if (courtId >= 0 && courtId < kPlaces) return kByCourt[courtId];
    if (courtId == 99 || courtId < 0) return Place::Mystery;
    return kByCourt[Hash(name) % kPlaces];
}

struct CourtLook {
    std::array<Color, 3> sky;  // top, middle, horizon
    Color ground, court, paint, lines;
    bool night = false;
};

CourtLook LookOf(Place place) {
    const Color white = Rgb(0.96f, 0.96f, 0.94f);
    switch (place) {
        case Place::Yard:
            return {{Rgb(0.36f, 0.62f, 0.92f), Rgb(0.58f, 0.78f, 0.96f), Rgb(0.85f, 0.92f, 0.98f)},
                    Rgb(0.36f, 0.62f, 0.28f), Rgb(0.38f, 0.39f, 0.43f), Rgb(0.86f, 0.36f, 0.22f), white};
        case Place::Park:
            return {{Rgb(0.30f, 0.58f, 0.95f), Rgb(0.52f, 0.75f, 0.98f), Rgb(0.80f, 0.90f, 1.0f)},
                    Rgb(0.30f, 0.60f, 0.26f), Rgb(0.20f, 0.42f, 0.72f), Rgb(0.88f, 0.38f, 0.26f), white};
        case Place::Downtown:
            return {{Rgb(0.40f, 0.55f, 0.85f), Rgb(0.78f, 0.72f, 0.80f), Rgb(0.99f, 0.78f, 0.55f)},
                    Rgb(0.30f, 0.30f, 0.33f), Rgb(0.24f, 0.25f, 0.29f), Rgb(0.95f, 0.76f, 0.16f), white};
        case Place::Harbour:
            return {{Rgb(0.42f, 0.64f, 0.90f), Rgb(0.64f, 0.80f, 0.95f), Rgb(0.88f, 0.93f, 0.97f)},
                    Rgb(0.50f, 0.50f, 0.52f), Rgb(0.62f, 0.30f, 0.22f), Rgb(0.20f, 0.45f, 0.70f), white};
        case Place::Beach:
            return {{Rgb(0.10f, 0.60f, 0.95f), Rgb(0.40f, 0.80f, 0.98f), Rgb(0.85f, 0.96f, 1.0f)},
                    Rgb(0.96f, 0.86f, 0.60f), Rgb(0.90f, 0.58f, 0.30f), Rgb(0.15f, 0.62f, 0.78f), white};
        case Place::PalmBay:
            return {{Rgb(0.45f, 0.25f, 0.60f), Rgb(0.96f, 0.45f, 0.45f), Rgb(1.0f, 0.78f, 0.40f)},
                    Rgb(0.92f, 0.76f, 0.52f), Rgb(0.14f, 0.55f, 0.56f), Rgb(0.96f, 0.56f, 0.22f), white};
        case Place::NightCity:
            return {{Rgb(0.02f, 0.03f, 0.10f), Rgb(0.06f, 0.08f, 0.22f), Rgb(0.22f, 0.16f, 0.38f)},
                    Rgb(0.10f, 0.10f, 0.14f), Rgb(0.20f, 0.14f, 0.34f), Rgb(0.90f, 0.22f, 0.60f),
                    Rgb(0.40f, 0.95f, 1.0f), true};
        case Place::Arena:
            return {{Rgb(0.06f, 0.06f, 0.10f), Rgb(0.12f, 0.12f, 0.18f), Rgb(0.20f, 0.18f, 0.24f)},
                    Rgb(0.16f, 0.14f, 0.16f), Rgb(0.86f, 0.62f, 0.36f), Rgb(0.16f, 0.34f, 0.72f), white, true};
        case Place::Mystery:
            break;
    }
    return {{Rgb(0.10f, 0.04f, 0.20f), Rgb(0.20f, 0.08f, 0.34f), Rgb(0.34f, 0.16f, 0.48f)},
            Rgb(0.14f, 0.06f, 0.22f), Rgb(0.22f, 0.12f, 0.32f), Rgb(0.30f, 0.16f, 0.42f), Rgb(0.50f, 0.34f, 0.66f),
            true};
}

// The backdrop between the sky and the ground, in pixel units of a kCourtW x kCourtH picture.
void PaintBackdrop(Color& c, P2 p, Place place, uint32_t seed, float horizon) {
    const float W = kCourtDrawW;
    if (p.y > horizon + 6.0f) return;  // the court and the ground cover the rest
    switch (place) {
        case Place::Yard:
        case Place::Park: {
            // Clouds, then a row of round trees; the yard has a wire fence in front of them.
            for (int i = 0; p.y < 40.0f && i < 3; ++i) {
                const float cx = W * (0.15f + 0.33f * static_cast<float>(i)) + 12.0f * Unit(Mix32(seed + static_cast<uint32_t>(i)));
                const float cy = 18.0f + 10.0f * Unit(Mix32(seed + 7u + static_cast<uint32_t>(i)));
                const float d = std::min({Ellipse(p, cx, cy, 16, 6), Ellipse(p, cx + 9, cy - 4, 10, 6), Ellipse(p, cx - 10, cy + 1, 9, 4)});
                Over(c, Rgb(1, 1, 1), 0.9f * Cover(d, kCourtAA));
            }
            const float step = place == Place::Park ? 26.0f : 34.0f;
            const float k = Floor(p.x / step);
            for (float j = k - 1; p.y > horizon - 60.0f && j <= k + 1; ++j) {
                const uint32_t h = Mix32(seed ^ static_cast<uint32_t>(static_cast<int>(j) + 1000));
                const float cx = (j + 0.5f) * step + (Unit(h) - 0.5f) * 8.0f;
                const float r = 13.0f + 7.0f * Unit(Mix32(h));
                const float cy = horizon - 12.0f - r * 0.6f;
                Over(c, Rgb(0.36f, 0.25f, 0.16f), Cover(std::max(std::fabs(p.x - cx) - 2.0f, std::fabs(p.y - horizon + 6) - 8.0f), kCourtAA));
                const float tone = 0.8f + 0.3f * Unit(h >> 4);
                Over(c, Scale(Rgb(0.16f, 0.44f, 0.18f), tone), Cover(Circle(p, cx, cy, r), kCourtAA));
                Over(c, Scale(Rgb(0.26f, 0.58f, 0.24f), tone), Cover(Circle(p, cx - r * 0.3f, cy - r * 0.3f, r * 0.5f), kCourtAA));
            }
            if (place == Place::Yard && p.y > horizon - 30.0f && p.y < horizon) {
                const float u = Mod(p.x + p.y, 7.0f), v = Mod(p.x - p.y, 7.0f);
                const float d = std::min(std::min(u, 7.0f - u), std::min(v, 7.0f - v)) * 0.7071f;
                Over(c, Rgb(0.62f, 0.64f, 0.66f), 0.8f * Cover(d - 0.6f, kCourtAA));
                Over(c, Rgb(0.50f, 0.52f, 0.55f), Cover(std::fabs(p.y - (horizon - 30.0f)) - 0.8f, kCourtAA));
            }
            return;
        }
        case Place::Downtown:
        case Place::NightCity: {
            const bool night = place == Place::NightCity;
            if (night) {  // stars
                const int cx = static_cast<int>(p.x / 6.0f), cy = static_cast<int>(p.y / 6.0f);
                const uint32_t h = Mix32(seed ^ static_cast<uint32_t>(cx * 131 + cy * 7919));
                if (Unit(h) < 0.12f) {
                    const float sx = (static_cast<float>(cx) + 0.2f + 0.6f * Unit(h >> 3)) * 6.0f;
                    const float sy = (static_cast<float>(cy) + 0.2f + 0.6f * Unit(h >> 5)) * 6.0f;
                    Over(c, Rgb(1, 1, 0.9f), Cover(Circle(p, sx, sy, 1.4f), kCourtAA));
                }
                Over(c, Rgb(0.98f, 0.96f, 0.85f), Cover(Circle(p, W * 0.82f, 22.0f, 9.0f), kCourtAA));
                Over(c, LookOf(place).sky[0], Cover(Circle(p, W * 0.82f + 4.0f, 19.0f, 8.0f), kCourtAA));  // crescent
            }
            // Two rows of towers: far ones pale, near ones darker, with windows.
            for (int row = 0; row < 2; ++row) {
                const float step = row == 0 ? 17.0f : 23.0f;
                const float k = Floor((p.x + static_cast<float>(row) * 9.0f) / step);
                const uint32_t h = Mix32(seed + static_cast<uint32_t>(row) * 977u + static_cast<uint32_t>(static_cast<int>(k) + 500));
                const float left = k * step - static_cast<float>(row) * 9.0f + 1.5f, right = left + step - 3.0f;
                const float top = horizon - (row == 0 ? 42.0f : 24.0f) - (row == 0 ? 40.0f : 34.0f) * Unit(h);
                const float d = std::max({left - p.x, p.x - right, top - p.y});
                Color wall = row == 0 ? Rgb(0.55f, 0.60f, 0.72f) : Rgb(0.34f, 0.38f, 0.50f);
                if (night) wall = row == 0 ? Rgb(0.10f, 0.10f, 0.20f) : Rgb(0.05f, 0.05f, 0.12f);
                Over(c, Scale(wall, 0.85f + 0.25f * Unit(h >> 6)), Cover(d, kCourtAA));
                if (d < -2.0f) {
                    const float wx = Mod(p.x - left, 5.0f), wy = Mod(p.y - top, 6.0f);
                    const uint32_t wh = Mix32(h ^ static_cast<uint32_t>(static_cast<int>((p.x - left) / 5.0f) * 31 +
                                                                         static_cast<int>((p.y - top) / 6.0f) * 1009));
                    if (wx > 1.5f && wx < 3.8f && wy > 1.5f && wy < 4.5f) {
                        const Color lit = night ? (Unit(wh) < 0.55f ? Rgb(1.0f, 0.85f, 0.40f) : wall)
                                                : Mix(wall, Rgb(0.85f, 0.92f, 1.0f), 0.55f);
                        Over(c, lit, 0.9f);
                    }
                }
            }
            return;
        }
        case Place::Harbour: {
            // The sea behind the quay, container stacks and a crane.
            if (p.y > horizon - 18.0f) {
                Color sea = Mix(Rgb(0.18f, 0.45f, 0.72f), Rgb(0.12f, 0.34f, 0.60f), (p.y - horizon + 18.0f) / 18.0f);
                const float streak = FastSin(p.x * 0.35f + p.y * 2.1f) * FastSin(p.x * 0.11f - p.y);
                Over(sea, Rgb(0.70f, 0.85f, 0.95f), 0.5f * Smooth(0.6f, 0.95f, streak));
                c = sea;
            }
            const float boxes[][5] = {{20, 60, 3, 0, 0}, {60, 96, 2, 1, 0}, {150, 190, 3, 2, 0}, {190, 226, 1, 3, 0}};
            const Color paint[] = {Rgb(0.80f, 0.25f, 0.20f), Rgb(0.20f, 0.50f, 0.75f), Rgb(0.95f, 0.70f, 0.15f),
                                   Rgb(0.25f, 0.60f, 0.35f)};
            for (const auto& b : boxes) {
                const float top = horizon - b[2] * 9.0f;
                const float d = std::max({b[0] - p.x, p.x - b[1], top - p.y, p.y - horizon});
                if (d > 1.0f) continue;
                const int level = static_cast<int>((horizon - p.y) / 9.0f);
                Color col = paint[(static_cast<int>(b[3]) + level) % 4];
                if (Mod(p.x - b[0], 4.0f) < 1.0f) col = Scale(col, 0.8f);
                Over(c, col, Cover(d, kCourtAA));
                const float gap = Mod(horizon - p.y, 9.0f);  // the seams between stacked containers
                Over(c, Rgb(0.15f, 0.15f, 0.18f), Cover(std::min(gap, 9.0f - gap) - 0.5f, kCourtAA) * Cover(d, kCourtAA));
            }
            if (p.x < 94.0f || p.x > 182.0f || p.y < 8.0f || p.y > horizon + 1.0f) return;
            const float mast = std::max(std::fabs(p.x - 120.0f) - 2.5f, std::max(22.0f - p.y, p.y - horizon));
            const float boom = Segment(p, 100.0f, 26.0f, 176.0f, 26.0f) - 2.0f;
            const float cable = Segment(p, 166.0f, 26.0f, 166.0f, 54.0f) - 0.5f;
            const float brace = std::min(Segment(p, 120.0f, 14.0f, 100.0f, 26.0f), Segment(p, 120.0f, 14.0f, 176.0f, 26.0f)) - 0.7f;
            Over(c, Rgb(0.92f, 0.55f, 0.12f), Cover(std::min({mast, boom, brace}), kCourtAA));
            Over(c, Rgb(0.2f, 0.2f, 0.2f), Cover(cable, kCourtAA));
            return;
        }
        case Place::Beach:
        case Place::PalmBay: {
            const bool bay = place == Place::PalmBay;
            // The sun, the sea with its foam line, and palms (the bay is at sunset).
            const float sunX = bay ? W * 0.3f : W * 0.8f, sunY = bay ? horizon - 20.0f : 22.0f;
            const float sun = Circle(p, sunX, sunY, bay ? 16.0f : 11.0f);
            Over(c, Rgb(1.0f, bay ? 0.80f : 0.96f, bay ? 0.45f : 0.70f), 0.35f * (1.0f - Smooth(0.0f, 16.0f, sun)));
            Over(c, Rgb(1.0f, bay ? 0.86f : 0.98f, bay ? 0.50f : 0.80f), Cover(sun, kCourtAA));
            if (p.y > horizon - 22.0f) {
                const float t = (p.y - horizon + 22.0f) / 22.0f;
                Color sea = bay ? Mix(Rgb(0.30f, 0.22f, 0.50f), Rgb(0.16f, 0.30f, 0.55f), t)
                                : Mix(Rgb(0.05f, 0.45f, 0.75f), Rgb(0.10f, 0.70f, 0.80f), t);
                const float glint = FastSin(p.x * 0.5f + p.y * 3.0f) * FastSin(p.x * 0.17f - p.y * 1.3f);
                Over(sea, bay ? Rgb(1.0f, 0.75f, 0.45f) : Rgb(0.85f, 0.96f, 1.0f), 0.5f * Smooth(0.55f, 0.95f, glint));
                c = sea;
                const float foam = horizon - 2.5f + 1.2f * FastSin(p.x * 0.2f);
                Over(c, Rgb(0.97f, 0.98f, 1.0f), Cover(std::fabs(p.y - foam) - 1.2f, kCourtAA));
            }
            const float palms[][3] = {{W * 0.08f, 1.0f, 1.0f}, {W * 0.93f, -1.0f, 0.85f}, {W * 0.22f, 1.0f, 0.7f}};
            const Color trunk = bay ? Rgb(0.20f, 0.10f, 0.12f) : Rgb(0.50f, 0.34f, 0.20f);
            const Color leaf = bay ? Rgb(0.14f, 0.08f, 0.14f) : Rgb(0.15f, 0.55f, 0.25f);
            // The fronds' directions, the same on every palm.
            static const std::array<P2, 6> fronds = [] {
                std::array<P2, 6> f{};
                for (int i = 0; i < 6; ++i) {
                    const float a = -2.6f + static_cast<float>(i) * 0.5f + (i >= 3 ? 0.35f : 0.0f);
                    f[static_cast<size_t>(i)] = P2{std::cos(a), std::sin(a)};
                }
                return f;
            }();
            for (const auto& palm : palms) {
                const float x0 = palm[0], lean = palm[1] * 10.0f * palm[2], size = palm[2];
                const float topY = horizon - 72.0f * size;
                if (std::fabs(p.x - x0 - lean) > 32.0f * size + 2.0f && std::fabs(p.x - x0) > 6.0f) continue;
                if (p.y < topY - 20.0f * size) continue;
                // The trunk bends: a little off the line from its foot to its top, more towards the top.
                const float t = Clamp01((horizon + 4.0f - p.y) / (horizon + 4.0f - topY));
                const float tx = x0 + lean * t * t;
                const float d = std::max(std::fabs(p.x - tx) - (2.6f - 1.2f * t) * size, std::max(topY - p.y, p.y - horizon - 4.0f));
                Over(c, trunk, Cover(d, kCourtAA));
                const float hx = x0 + lean, hy = topY;
                float leaves = 1e9f;
                const float len = 26.0f * size;
                for (int i = 0; p.y < hy + len && i < 6; ++i) {
                    const P2 f = fronds[static_cast<size_t>(i)];
                    const float ex = hx + f.x * len, ey = hy + f.y * len * 0.55f + len * 0.25f;
                    const float mx = (hx + ex) * 0.5f, my = (hy + ey) * 0.5f - 5.0f * size;
                    leaves = std::min(leaves, std::min(Segment(p, hx, hy, mx, my), Segment(p, mx, my, ex, ey)) - 2.6f * size);
                }
                Over(c, leaf, Cover(leaves, kCourtAA));
            }
            return;
        }
        case Place::Arena: {
            // Stands full of people under spotlights.
            if (p.y > 24.0f) {
                const float row = Floor((p.y - 24.0f) / 6.0f);
                const float seat = Floor(p.x / 5.0f + row * 0.5f);
                const uint32_t h = Mix32(seed ^ static_cast<uint32_t>(static_cast<int>(row) * 7919 + static_cast<int>(seat)));
                const float sx = (seat - row * 0.5f + 0.5f) * 5.0f, sy = 24.0f + row * 6.0f + 3.0f;
                const std::array<Color, 5> shirts{Rgb(0.85f, 0.25f, 0.25f), Rgb(0.25f, 0.45f, 0.85f), Rgb(0.95f, 0.80f, 0.25f),
                                                  Rgb(0.90f, 0.90f, 0.90f), Rgb(0.30f, 0.70f, 0.40f)};
                Over(c, Scale(shirts[h % 5], 0.55f + 0.2f * row / 10.0f), Cover(Circle(p, sx, sy, 1.8f), kCourtAA));
            }
            for (float x : {W * 0.2f, W * 0.5f, W * 0.8f}) {
                const float spread = (p.y + 10.0f) * 0.35f;
                Over(c, Rgb(1.0f, 0.96f, 0.80f), 0.22f * (1.0f - Smooth(0.0f, spread, std::fabs(p.x - x))) * (1.0f - p.y / horizon));
                Over(c, Rgb(1.0f, 1.0f, 0.95f), Cover(Circle(p, x, 4.0f, 3.0f), kCourtAA));
            }
            return;
        }
        case Place::Mystery:
            return;
    }
}

void PaintHoop(Color& c, P2 p, float cx, float boardY, float horizon);
void PaintQuestionMark(Color& c, P2 p, float qx, float qy);

// The court seen from its far end, the hoop, and (for the mystery court) a question mark.
void PaintCourt(Color& c, P2 p, const CourtLook& look, Place place, float horizon) {
    const float W = kCourtDrawW, H = kCourtDrawH;
    const float cx = W * 0.5f;
    if (p.y >= horizon) {
        // The far edge of the court lies on the horizon's line; the near edge runs out of the picture.
        const float t = (p.y - horizon) / (H - horizon);  // 0 far .. 1 near
        const float half = W * (0.28f + 0.42f * t);
        const float edge = std::fabs(p.x - cx) - half;
        Color court = look.court;
        if (place == Place::Arena) {  // floorboards
            const float board = Mod((p.x - cx) / (0.3f + t), 8.0f);
            court = Scale(court, board < 0.7f ? 0.82f : 1.0f - 0.04f * Unit(Mix32(static_cast<uint32_t>((p.x - cx) / (0.3f + t) / 8.0f + 500.0f))));
        }
        Over(c, court, Cover(edge, kCourtAA));
        // The key: a trapezoid under the hoop, filled with the paint colour.
        const float keyFar = horizon, keyNear = horizon + (H - horizon) * 0.42f;
        const float kt = (p.y - keyFar) / (keyNear - keyFar);
        const float keyHalf = W * (0.08f + 0.04f * kt);
        const float keyD = std::max(std::fabs(p.x - cx) - keyHalf, p.y - keyNear);
        Over(c, look.paint, Cover(keyD, kCourtAA));
        const float lw = 0.9f;
        float lines = std::fabs(edge) - lw;
        lines = std::min(lines, std::fabs(keyD) - lw);
        // The free-throw circle and the three-point arc, flattened by the view.
        lines = std::min(lines, std::fabs(Ellipse(p, cx, keyNear, keyHalf, 7.0f)) - lw);
        if (p.y > horizon + 2.0f) lines = std::min(lines, std::fabs(Ellipse(p, cx, horizon, W * 0.30f, (H - horizon) * 0.72f)) - lw);
        Over(c, look.lines, Cover(lines, kCourtAA) * Cover(edge - lw, kCourtAA));
    }
    // The hoop: post, board, rim and net.
    const float boardY = horizon - 46.0f;
    if (std::fabs(p.x - cx) < 32.0f && p.y > boardY - 20.0f && p.y < horizon + 6.0f) PaintHoop(c, p, cx, boardY, horizon);
    if (place == Place::Mystery) PaintQuestionMark(c, p, cx, H * 0.42f);
}

void PaintHoop(Color& c, P2 p, float cx, float boardY, float horizon) {
    Over(c, Rgb(0.0f, 0.0f, 0.0f), 0.25f * Cover(Ellipse(p, cx, horizon + 2.0f, 10.0f, 2.5f), kCourtAA));
    Over(c, Rgb(0.35f, 0.37f, 0.42f), Cover(std::max(std::fabs(p.x - cx) - 2.2f, std::max(boardY - p.y, p.y - horizon - 1.0f)), kCourtAA));
    const float board = RoundBox(p, cx, boardY, 24.0f, 15.0f, 2.0f);
    Over(c, Rgb(0.96f, 0.97f, 0.98f), Cover(board, kCourtAA));
    Over(c, Rgb(0.25f, 0.25f, 0.30f), Cover(std::fabs(board) - 0.7f, kCourtAA));
    Over(c, Rgb(0.90f, 0.25f, 0.20f), Cover(std::fabs(RoundBox(p, cx, boardY + 3.0f, 8.0f, 6.0f, 0.5f)) - 0.9f, kCourtAA));
    const float rimY = boardY + 13.0f;
    const float netTop = rimY, netBottom = rimY + 12.0f;
    if (p.y > netTop && p.y < netBottom + 1.0f) {
        const float t = (p.y - netTop) / (netBottom - netTop);
        const float half = 8.0f - 3.0f * t;
        if (std::fabs(p.x - cx) < half + 1.0f) {
            const float u = (p.x - cx) / half * 2.0f + t * 1.5f;
            const float v = (p.x - cx) / half * 2.0f - t * 1.5f;
            const float du = std::fabs(u - std::round(u)), dv = std::fabs(v - std::round(v));
            const float mesh = std::min(du, dv) * half * 0.5f - 0.7f;
            Over(c, Rgb(0.97f, 0.97f, 0.97f), Cover(std::max(mesh, std::fabs(p.x - cx) - half), kCourtAA) * (1.0f - Clamp01(p.y - netBottom)));
        }
    }
    Over(c, Rgb(0.95f, 0.40f, 0.10f), Cover(std::fabs(Ellipse(p, cx, rimY, 8.5f, 2.2f)) - 0.9f, kCourtAA));
}

void PaintQuestionMark(Color& c, P2 p, float qx, float qy) {
    if (std::fabs(p.x - qx) > 28.0f || p.y < qy - 40.0f || p.y > qy + 40.0f) return;
    {
        // A ring open at its lower left, a stem down from its bottom, and the dot.
        const float arc = std::max(std::fabs(Circle(p, qx, qy - 14.0f, 14.0f)) - 5.0f, std::min(qx - p.x, p.y - (qy - 14.0f)));
        const float stem = Segment(p, qx, qy, qx, qy + 10.0f) - 5.0f;
        const float dot = Circle(p, qx, qy + 25.0f, 5.5f);
        const float mark = std::min({arc, stem, dot});
        Over(c, Rgb(0.0f, 0.0f, 0.0f), 0.35f * Cover(mark - 3.0f, 3.0f));
        Over(c, Rgb(0.92f, 0.80f, 1.0f), Cover(mark, kCourtAA));
    }
}

// ---------------------------------------------------------------------------------------------
// Avatars: a face with a hairstyle and a shirt on a coloured background.

constexpr int kAvatar = 80;

struct AvatarLook {
    Color back, skin, hair, shirt;
    int hairStyle = 0;
    bool glasses = false;
};

AvatarLook AvatarOf(const std::string& name, int index) {
    static const Color backs[] = {Rgb(0.95f, 0.55f, 0.20f), Rgb(0.25f, 0.55f, 0.90f), Rgb(0.30f, 0.72f, 0.45f),
                                  Rgb(0.85f, 0.30f, 0.40f), Rgb(0.60f, 0.40f, 0.85f), Rgb(0.20f, 0.70f, 0.75f),
                                  Rgb(0.95f, 0.78f, 0.25f), Rgb(0.45f, 0.50f, 0.60f), Rgb(0.95f, 0.55f, 0.70f),
                                  Rgb(0.55f, 0.75f, 0.25f), Rgb(0.30f, 0.35f, 0.70f)};
    static const Color skins[] = {Rgb(0.98f, 0.84f, 0.70f), Rgb(0.90f, 0.70f, 0.52f), Rgb(0.76f, 0.54f, 0.36f),
                                  Rgb(0.56f, 0.38f, 0.24f), Rgb(0.40f, 0.26f, 0.16f)};
    static const Color hairs[] = {Rgb(0.12f, 0.09f, 0.07f), Rgb(0.40f, 0.24f, 0.12f), Rgb(0.85f, 0.66f, 0.30f),
                                  Rgb(0.62f, 0.24f, 0.10f), Rgb(0.25f, 0.25f, 0.28f), Rgb(0.92f, 0.90f, 0.86f)};
    static const Color shirts[] = {Rgb(0.90f, 0.20f, 0.20f), Rgb(0.15f, 0.30f, 0.65f), Rgb(0.98f, 0.98f, 0.98f),
                                   Rgb(0.15f, 0.15f, 0.18f), Rgb(0.95f, 0.65f, 0.10f), Rgb(0.20f, 0.60f, 0.30f),
                                   Rgb(0.55f, 0.20f, 0.60f)};
    const uint32_t h = Mix32(Hash(name));
    const uint32_t i = static_cast<uint32_t>(index < 0 ? -index : index);
    AvatarLook a;
    // The index walks every table at a different stride, so neighbours differ in every feature.
    a.back = backs[(i + h) % std::size(backs)];
    a.skin = skins[(i * 3 + (h >> 8)) % std::size(skins)];
    a.hair = hairs[(i * 5 + (h >> 12)) % std::size(hairs)];
    a.shirt = shirts[(i * 4 + 1 + (h >> 16)) % std::size(shirts)];
    a.hairStyle = static_cast<int>((i * 3 + (h >> 20)) % 7);
    a.glasses = ((i + (h >> 24)) % 4) == 3;
    // A shirt that melts into the background would leave a floating head.
    const auto close = [](Color x, Color y) { return std::fabs(x.r - y.r) + std::fabs(x.g - y.g) + std::fabs(x.b - y.b) < 0.5f; };
    for (size_t k = 1; close(a.shirt, a.back) && k < std::size(shirts); ++k)
        a.shirt = shirts[(i * 4 + 1 + (h >> 16) + k) % std::size(shirts)];
    return a;
}

Color ShadeAvatar(P2 px, const AvatarLook& a) {
    const float S = static_cast<float>(kAvatar);
    const P2 p{px.x / S, px.y / S};  // 0..1
    const float aa = 1.0f / S;
    // Background: lighter in the middle.
    Color c = Mix(Scale(a.back, 1.12f), Scale(a.back, 0.82f), Len(p.x - 0.5f, p.y - 0.45f) * 1.4f);
    const float headX = 0.5f, headY = 0.44f, headRx = 0.21f, headRy = 0.24f;
    // Hair that falls behind the head and shoulders.
    if (a.hairStyle == 1) Paint(c, a.hair, Cover(Circle(p, headX, headY - 0.04f, 0.30f), aa));  // afro
    if (a.hairStyle == 2)
        Paint(c, a.hair, Cover(RoundBox(p, headX, headY + 0.10f, 0.23f, 0.27f, 0.12f), aa));  // long
    // Shoulders in the shirt, with the neck.
    if (p.y > 0.58f) {
        const float shoulders = Ellipse(p, 0.5f, 1.04f, 0.40f, 0.30f);
        Paint(c, a.shirt, Cover(shoulders, aa));
        Paint(c, Scale(a.skin, 0.85f), Cover(RoundBox(p, 0.5f, 0.70f, 0.075f, 0.09f, 0.03f), aa));
        Paint(c, Scale(a.shirt, 0.8f), Cover(std::fabs(Ellipse(p, 0.5f, 0.76f, 0.10f, 0.05f)) - 0.012f, aa) * Cover(shoulders, aa));
    }
    // The rest lies on and round the head.
    if (std::fabs(p.x - headX) > headRx + 0.07f || p.y > headY + headRy + 0.02f || p.y < headY - headRy - 0.14f) return c;
    // Ears, then the head.
    Paint(c, Scale(a.skin, 0.92f), Cover(std::min(Circle(p, headX - headRx, headY + 0.02f, 0.045f),
                                                 Circle(p, headX + headRx, headY + 0.02f, 0.045f)), aa));
    const float head = Ellipse(p, headX, headY, headRx, headRy);
    Paint(c, a.skin, Cover(head, aa));
    // Hair on top of the head.
    const float crown = std::max(Ellipse(p, headX, headY - 0.03f, headRx + 0.025f, headRy + 0.02f), p.y - (headY - 0.07f));
    switch (a.hairStyle) {
        case 0:  // short
        case 1:  // afro (its top)
        case 2:  // long (its fringe)
            Paint(c, a.hair, Cover(crown, aa));
            break;
        case 3:  // shaved: a faint shadow of hair
            Paint(c, Scale(a.hair, 0.9f), 0.35f * Cover(crown, aa));
            break;
        case 4: {  // a cap in the shirt's colour, peak to the side
            const float dome = std::max(Ellipse(p, headX, headY - 0.05f, headRx + 0.03f, headRy), p.y - (headY - 0.06f));
            Paint(c, Scale(a.shirt, 0.9f), Cover(dome, aa));
            Paint(c, Scale(a.shirt, 0.7f), Cover(Ellipse(p, headX + 0.14f, headY - 0.07f, 0.14f, 0.03f), aa));
            break;
        }
        case 5:  // a bun on top
            Paint(c, a.hair, Cover(std::min(crown, Circle(p, headX, headY - headRy - 0.04f, 0.07f)), aa));
            break;
        default:  // spiky
            Paint(c, a.hair, Cover(std::min(crown, Star5(p, headX, headY - headRy + 0.01f, 0.13f, 0.5f)), aa));
            break;
    }
    // Face: eyes, brows, smile, cheeks.
    if (head > 0.0f) return c;
    const Color ink = Rgb(0.12f, 0.09f, 0.08f);
    const float eyeY = headY + 0.01f;
    Paint(c, ink, Cover(std::min(Circle(p, headX - 0.075f, eyeY, 0.027f), Circle(p, headX + 0.075f, eyeY, 0.027f)), aa));
    Paint(c, Rgb(1, 1, 1), Cover(std::min(Circle(p, headX - 0.067f, eyeY - 0.009f, 0.009f), Circle(p, headX + 0.083f, eyeY - 0.009f, 0.009f)), aa));
    Paint(c, Scale(a.hair, 0.8f), Cover(std::min(Segment(p, headX - 0.10f, eyeY - 0.05f, headX - 0.04f, eyeY - 0.055f),
                                               Segment(p, headX + 0.04f, eyeY - 0.055f, headX + 0.10f, eyeY - 0.05f)) - 0.011f, aa));
    const float smile = std::max(std::fabs(Circle(p, headX, headY + 0.04f, 0.09f)) - 0.012f, headY + 0.09f - p.y);
    Paint(c, Rgb(0.55f, 0.18f, 0.16f), Cover(smile, aa));
    Paint(c, Rgb(0.95f, 0.45f, 0.45f), 0.25f * Cover(std::min(Circle(p, headX - 0.11f, headY + 0.07f, 0.03f),
                                                             Circle(p, headX + 0.11f, headY + 0.07f, 0.03f)), aa));
    if (a.glasses) {
        const float lenses = std::min(std::fabs(Circle(p, headX - 0.07f, eyeY, 0.045f)), std::fabs(Circle(p, headX + 0.07f, eyeY, 0.045f)));
        Paint(c, ink, Cover(std::min(lenses, Segment(p, headX - 0.025f, eyeY, headX + 0.025f, eyeY)) - 0.008f, aa));
    }
    return c;
}

// ---------------------------------------------------------------------------------------------
// Interface shapes and bags.

constexpr int kPanelSize = 64;
constexpr int kBag = 96;

// Shapes drawn once per colour: panels and circles are asked for by every screen.
std::mutex gCacheMutex;

std::tuple<int, int, int, int> ColorKey(Color c) {
    return {static_cast<int>(To8(c.r)), static_cast<int>(To8(c.g)), static_cast<int>(To8(c.b)), static_cast<int>(To8(c.a))};
}

template <class Key, class Make>
engine::TexturePtr Cached(std::map<Key, engine::TexturePtr>& cache, const Key& key, Make make) {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    engine::TexturePtr t = make();
    cache.emplace(key, t);
    return t;
}

Color ShadeBag(P2 px, int type) {
    static const Color colours[] = {Rgb(0.93f, 0.93f, 0.96f), Rgb(0.30f, 0.76f, 0.36f), Rgb(0.26f, 0.52f, 0.95f),
                                    Rgb(0.62f, 0.30f, 0.88f), Rgb(0.99f, 0.77f, 0.18f)};
    const Color base = colours[type];
    const Color dark = type == 0 ? Rgb(0.55f, 0.57f, 0.66f) : Scale(base, 0.55f);
    const float S = static_cast<float>(kBag);
    const P2 p{px.x / S, px.y / S};
    const float aa = 1.0f / S;
    Color c = WithAlpha(dark, 0.0f);
    // A soft shadow on the ground.
    Over(c, Color{0, 0, 0, 1}, 0.25f * Cover(Ellipse(p, 0.5f, 0.92f, 0.30f, 0.05f), 0.04f));
    // The sack: a round body, a neck pinched by a cord, and a frilled top.
    const float body = Ellipse(p, 0.5f, 0.64f, 0.34f, 0.28f);
    const float neck = RoundBox(p, 0.5f, 0.36f, 0.10f, 0.06f, 0.03f);
    const float top = std::min({Ellipse(p, 0.38f, 0.24f, 0.11f, 0.08f), Ellipse(p, 0.62f, 0.24f, 0.11f, 0.08f),
                                Ellipse(p, 0.5f, 0.21f, 0.10f, 0.09f)});
    const float sack = std::min({body, neck, top});
    const float light = Clamp01(1.0f - Len(p.x - 0.40f, p.y - 0.52f) * 2.2f);
    Over(c, dark, Cover(sack, aa));
    Over(c, Mix(base, Scale(base, 0.78f), (p.y - 0.2f) * 1.2f), Cover(sack + 0.022f, aa));
    Over(c, Rgb(1, 1, 1), 0.35f * light * light * Cover(body + 0.03f, aa));
    // The cord round the neck.
    const Color cord = type == 4 ? Rgb(0.75f, 0.20f, 0.18f) : Rgb(0.96f, 0.78f, 0.30f);
    Over(c, cord, Cover(RoundBox(p, 0.5f, 0.37f, 0.14f, 0.03f, 0.03f), aa));
    // An emblem: a star, gold on the coloured bags and in the bag's colour on the gold one.
    const Color emblem = type == 4 ? Rgb(0.95f, 0.45f, 0.10f) : type == 0 ? Rgb(0.60f, 0.64f, 0.76f) : Rgb(1.0f, 0.86f, 0.30f);
    const float star = Star5(p, 0.5f, 0.66f, 0.13f, 0.45f);
    Over(c, Scale(emblem, 0.7f), Cover(star - 0.012f, aa));
    Over(c, emblem, Cover(star, aa));
    if (type >= 3) {  // sparkles round the best bags
        const float sparkles = std::min({Star5(p, 0.17f, 0.30f, 0.06f, 0.3f), Star5(p, 0.86f, 0.42f, 0.05f, 0.3f),
                                         Star5(p, 0.80f, 0.16f, 0.04f, 0.3f)});
        Over(c, Rgb(1.0f, 0.98f, 0.80f), Cover(sparkles, aa));
    }
    return c;
}

}  // namespace

engine::TexturePtr BallTexture(const std::string& name, int ballId) {
    return BallSheets::Get().Of(DesignOf(name, ballId)).Take(name);
}

engine::SpritePtr BallPicture(const std::string& name, int ballId) {
    return engine::MakeSprite(BallIcons::Get().Of(DesignOf(name, ballId)).Take(name), name);
}

namespace {

// One court picture: its place, its looks, and the seed of its trees, towers and stars.
struct CourtShader {
    Place place;
    CourtLook look;
    uint32_t seed;

    CourtShader(Place p, uint32_t s) : place(p), look(LookOf(p)), seed(s) {}

    void Rows(uint8_t* rgba, int y0, int y1) const {
        const float horizon = kCourtDrawH * 0.52f;
        const auto shade = [&](int x, int y) {
            const P2 p{(static_cast<float>(x) + 0.5f) * kCourtScale, (static_cast<float>(y) + 0.5f) * kCourtScale};
            Color c;
            if (p.y < horizon) {
                const float t = p.y / horizon;
                c = t < 0.5f ? Mix(look.sky[0], look.sky[1], t * 2.0f) : Mix(look.sky[1], look.sky[2], t * 2.0f - 1.0f);
            } else {
                c = Mix(look.ground, Scale(look.ground, 0.8f), (p.y - horizon) / (kCourtDrawH - horizon));
            }
            PaintBackdrop(c, p, place, seed, horizon);
            PaintCourt(c, p, look, place, horizon);
            return c;
        };
        const std::vector<float>& vignette = Vignette();
        const auto finish = [&](int x, int y, Color& c) {
            c = Scale(c, vignette[static_cast<size_t>(y) * kCourtW + static_cast<size_t>(x)]);
            c.a = 1.0f;
        };
        RasterRows(rgba, kCourtW, kCourtH, y0, y1, shade, finish);
    }

    // A soft vignette draws the eye to the hoop; the same on every court.
    static const std::vector<float>& Vignette() {
        static const std::vector<float> vignette = [] {
            std::vector<float> v(static_cast<size_t>(kCourtW) * kCourtH);
            for (int y = 0; y < kCourtH; ++y)
                for (int x = 0; x < kCourtW; ++x) {
                    const float d = Len((static_cast<float>(x) + 0.5f) / kCourtW - 0.5f,
                                        (static_cast<float>(y) + 0.5f) / kCourtH - 0.45f);
                    v[static_cast<size_t>(y) * kCourtW + static_cast<size_t>(x)] = 1.0f - 0.35f * Smooth(0.35f, 0.75f, d);
                }
            return v;
        }();
        return vignette;
    }
};

// The courts of the table have a place each (0..7) and the mystery court its id 99: they are drawn
// as one set, seeded by id. Any other id is drawn alone, seeded by its name.
constexpr int kCourtSet[] = {0, 1, 2, 3, 4, 5, 6, 7, 99};

int CourtSetItem(int courtId) {
    for (size_t i = 0; i < std::size(kCourtSet); ++i)
        if (kCourtSet[i] == courtId) return static_cast<int>(i);
    return -1;
}

PictureSet& Courts() {
    static PictureSet set(static_cast<int>(std::size(kCourtSet)), kCourtW, kCourtH, [](int item, uint8_t* rgba, int y0, int y1) {
        const int id = kCourtSet[static_cast<size_t>(item)];
        CourtShader(PlaceOf("", id), Mix32(static_cast<uint32_t>(id) + 1u)).Rows(rgba, y0, y1);
    });
    return set;
}

// A title ribbon in `base`, 160x40, laid out on a 224 x 56 drawing.
void TitleRows(Color base, uint8_t* rgba, int y0, int y1) {
    const Color dark = Scale(base, 0.6f);
    constexpr float w = 224.0f, h = 56.0f;
    constexpr float scale = w / kTitleW, aa = scale;
    const auto shade = [&](int x, int y) {
        const P2 p{(static_cast<float>(x) + 0.5f) * scale, (static_cast<float>(y) + 0.5f) * scale};
        Color c = WithAlpha(dark, 0.0f);
        const float cy = h * 0.5f;
        // The tails: notched strips behind the ends of the ribbon, folded back in a darker shade.
        const float tailY = cy + 6.0f;
        const float notch = 0.9f * std::fabs(p.y - tailY);
        const float leftTail = std::max(RoundBox(p, 22.0f, tailY, 20.0f, 15.0f, 2.0f), (notch - (p.x - 2.0f)) * 0.74f);
        const float rightTail =
            std::max(RoundBox(p, w - 22.0f, tailY, 20.0f, 15.0f, 2.0f), (notch - (w - 2.0f - p.x)) * 0.74f);
        Over(c, dark, Cover(std::min(leftTail, rightTail), aa));
        // The band, bowed a little like cloth.
        const float across = (p.x - w * 0.5f) / (w * 0.5f);
        const float bow = 3.0f * (1.0f - across * across);
        const float band = RoundBox(P2{p.x, p.y + bow}, w * 0.5f, cy - 3.0f, w * 0.5f - 28.0f, 17.0f, 4.0f);
        Over(c, Scale(dark, 0.8f), Cover(band, aa));
        Over(c, Mix(Scale(base, 1.15f), Scale(base, 0.85f), (p.y + bow - 8.0f) / 36.0f), Cover(band + 2.0f, aa));
        // A light top edge and stitching.
        Over(c, Rgb(1, 1, 1), 0.35f * Cover(std::fabs(p.y + bow - (cy - 16.5f)) - 1.0f, aa) * Cover(band + 3.0f, aa));
        const float stitch = std::min(std::fabs(p.y + bow - (cy - 14.0f)), std::fabs(p.y + bow - (cy + 8.0f)));
        const float dash = Mod(p.x, 6.0f) < 3.5f ? 1.0f : 0.0f;
        Over(c, Scale(base, 1.4f), 0.5f * dash * Cover(stitch - 0.7f, aa) * Cover(band + 4.0f, aa));
        c.r = std::min(c.r, 1.0f);
        return c;
    };
    RasterRows(rgba, kTitleW, kTitleH, y0, y1, shade, NoFinish{});
}

const Color kTitleColours[] = {Rgb(0.92f, 0.45f, 0.13f), Rgb(0.22f, 0.62f, 0.30f), Rgb(0.85f, 0.25f, 0.30f),
                               Rgb(0.20f, 0.45f, 0.85f), Rgb(0.10f, 0.70f, 0.78f), Rgb(0.95f, 0.45f, 0.55f),
                               Rgb(0.55f, 0.28f, 0.85f), Rgb(0.95f, 0.72f, 0.15f)};
constexpr int kTitleSet = static_cast<int>(std::size(kTitleColours));  // a ribbon per colour

PictureSet& Titles() {
    static PictureSet set(kTitleSet, kTitleW, kTitleH, [](int item, uint8_t* rgba, int y0, int y1) {
        TitleRows(kTitleColours[static_cast<size_t>(item)], rgba, y0, y1);
    });
    return set;
}

// Avatars by index: the first ten (the fake players' table) are drawn as one set.
constexpr int kAvatarSet = 10;

void AvatarRows(const AvatarLook& look, uint8_t* rgba, int y0, int y1) {
    const auto shade = [&](int x, int y) {
        return ShadeAvatar(P2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, look);
    };
    RasterRows(rgba, kAvatar, kAvatar, y0, y1, shade, NoFinish{});
}

PictureSet& Avatars() {
    static PictureSet set(kAvatarSet, kAvatar, kAvatar, [](int item, uint8_t* rgba, int y0, int y1) {
        AvatarRows(AvatarOf("", item), rgba, y0, y1);
    });
    return set;
}

constexpr int kBagTypes = 5;

PictureSet& Bags() {
    static PictureSet set(kBagTypes, kBag, kBag, [](int type, uint8_t* rgba, int y0, int y1) {
        const auto shade = [&](int x, int y) {
            return ShadeBag(P2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, type);
        };
        RasterRows(rgba, kBag, kBag, y0, y1, shade, NoFinish{});
    });
    return set;
}

// Draws one picture alone, on the painters, through rows(rgba, y0, y1).
template <class F>
engine::TexturePtr DrawAlone(const std::string& name, int w, int h, const F& rows) {
    auto t = NewTexture(name, w, h);
    uint8_t* rgba = t->rgba.data();
    Painters::Get().ForRows(h, [&](int y0, int y1) { rows(rgba, y0, y1); });
    return t;
}

}  // namespace

engine::SpritePtr CourtPicture(const std::string& name, int courtId) {
    const int item = CourtSetItem(courtId);
    if (item >= 0) return engine::MakeSprite(Courts().Take(item, name), name);
    const CourtShader shader(PlaceOf(name, courtId), Hash(name) ^ static_cast<uint32_t>(courtId) * 2654435761u);
    return engine::MakeSprite(
        DrawAlone(name, kCourtW, kCourtH, [&](uint8_t* rgba, int y0, int y1) { shader.Rows(rgba, y0, y1); }), name);
}

engine::SpritePtr TitlePicture(const std::string& name, int courtId) {
    const size_t colour = courtId >= 0 ? static_cast<size_t>(courtId) % std::size(kTitleColours)
                                       : Hash(name) % std::size(kTitleColours);
    return engine::MakeSprite(Titles().Take(static_cast<int>(colour), name), name);
}

engine::SpritePtr AvatarPicture(const std::string& name, int index) {
    if (index >= 0 && index < kAvatarSet) return engine::MakeSprite(Avatars().Take(index, name), name);
    const AvatarLook look = AvatarOf(name, index);
    return engine::MakeSprite(
        DrawAlone(name, kAvatar, kAvatar, [&](uint8_t* rgba, int y0, int y1) { AvatarRows(look, rgba, y0, y1); }), name);
}

engine::SpritePtr BagPicture(int type) {
    type = std::clamp(type, 0, kBagTypes - 1);
    const std::string name = "Bag" + std::to_string(type);
    return engine::MakeSprite(Bags().Take(type, name), name);
}

engine::SpritePtr PanelPicture(Color fill) {
    static std::map<std::tuple<int, int, int, int>, engine::TexturePtr> cache;
    auto tex = Cached(cache, ColorKey(fill), [&] {
        const Color border = Scale(fill, 0.62f);
        return Draw("Panel", kPanelSize, kPanelSize, [&](P2 p) {
            const float half = kPanelSize * 0.5f;
            const float d = RoundBox(p, half, half, half - 1.0f, half - 1.0f, 12.0f);
            Color c = WithAlpha(border, 0.0f);
            Over(c, WithAlpha(border, fill.a), Cover(d, 1.0f));
            // The inside fades from the border over a few pixels: a soft edge, not a hard line.
            Over(c, fill, Smooth(-1.5f, -5.0f, d));
            // A faint sheen on the upper half.
            Over(c, Color{1, 1, 1, fill.a}, 0.08f * Smooth(half, 4.0f, p.y) * Smooth(-3.0f, -6.0f, d));
            return c;
        });
    });
    return engine::MakeSprite(tex, "Panel");
}

engine::SpritePtr CirclePicture(const std::string& name, Color fill) {
    static std::map<std::pair<std::string, std::tuple<int, int, int, int>>, engine::TexturePtr> cache;
    auto tex = Cached(cache, std::make_pair(name, ColorKey(fill)), [&] {
        return Draw(name, kPanelSize, kPanelSize, [&](P2 p) {
            const float half = kPanelSize * 0.5f;
            Color c = WithAlpha(fill, 0.0f);
            Over(c, fill, Cover(Circle(p, half, half, half - 1.0f), 1.0f));
            return c;
        });
    });
    return engine::MakeSprite(tex, name);
}

engine::SpritePtr ButtonPicture(Color fill) {
    static std::map<std::tuple<int, int, int, int>, engine::TexturePtr> cache;
    auto tex = Cached(cache, ColorKey(fill), [&] {
        return Draw("Button", kPanelSize * 2, kPanelSize, [&](P2 p) {
            const float hw = kPanelSize, hh = kPanelSize * 0.5f;
            const Color lip = Scale(fill, 0.6f);
            Color c = WithAlpha(lip, 0.0f);
            // The lip: the button's darker underside, showing below its face.
            Over(c, WithAlpha(lip, fill.a), Cover(RoundBox(p, hw, hh, hw - 1.0f, hh - 1.0f, 14.0f), 1.0f));
            const float face = RoundBox(p, hw, hh - 3.0f, hw - 2.0f, hh - 4.0f, 12.0f);
            Over(c, Mix(Scale(fill, 1.12f), fill, p.y / (hh * 2.0f)), Cover(face, 1.0f));
            // The light top edge.
            Over(c, Color{1, 1, 1, fill.a}, 0.45f * Cover(std::fabs(face + 2.0f) - 1.2f, 1.0f) * Smooth(hh, 6.0f, p.y));
            return c;
        });
    });
    return engine::MakeSprite(tex, "Button");
}

#undef Hot
