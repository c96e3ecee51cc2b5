#include "platform/cloth/cloth.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <utility>

#include "platform/cloth/cloth_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace engine {
namespace {

// Spheres bigger than this are taken at this size: a radius of 1e30 would overflow its square and
// turn the push into infinities, while nothing in a court is a kilometre wide.
constexpr float kMaxSphereRadius = 1000.0f;
constexpr float kMaxAcceleration = 10000.0f;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float MaxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

// ---- ClothSphere ----

ClothSphere ClothSphere::Of(GameObject* obj, float radius, Vec3 localCenter) {
    ClothSphere s;
    s.object = obj;
    s.center = localCenter;
    s.radius = radius;
    return s;
}

ClothSphere ClothSphere::From(std::function<bool(Vec3&, float&)> source) {
    ClothSphere s;
    s.source = std::move(source);
    return s;
}

bool ClothSphere::Resolve(Vec3& worldCenter, float& worldRadius) const {
    if (source) {
        if (!source(worldCenter, worldRadius)) return false;
    } else {
        GameObject* obj = object.get();
        if (!obj) return false;
        const Transform& t = obj->transform();
        worldCenter = t.TransformPoint(center);
        worldRadius = radius * MaxAbs(t.lossyScale());
    }
    if (!Finite(worldCenter) || !std::isfinite(worldRadius) || worldRadius <= 0) return false;
    worldRadius = std::min(worldRadius, kMaxSphereRadius);
    return true;
}

// ---- Cloth ----

bool Cloth::Shape::SameAs(const Shape& o) const {
    auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
    return rings == o.rings && segments == o.segments && same(topRadius, o.topRadius) &&
           same(bottomRadius, o.bottomRadius) && same(length, o.length);
}

void Cloth::Awake() { Rebuild(); }

void Cloth::OnEnable() { ClothSystem::Of(engine()).Add(this); }

void Cloth::Start() {
    // Content code places the rim after adding the net; lay it out where the rim now is, unless the
    // net has already been stepped where it was.
    if (steps_ == 0) Rebuild();
}

void Cloth::SetSphereColliders(std::vector<ClothSphere> spheres) {
    if (spheres.size() > static_cast<size_t>(kMaxSpheres)) {
        if (gameObject())
            engine().log().Write("Cloth " + gameObject()->path() + ": " + std::to_string(spheres.size()) +
                                 " sphere colliders given, only the first " + std::to_string(kMaxSpheres) +
                                 " are used");
        spheres.resize(kMaxSpheres);
    }
    spheres_ = std::move(spheres);
}

Cloth::Shape Cloth::SanitizedShape() {
    Shape s;
    s.rings = std::clamp(rings, 2, 64);
    s.segments = std::clamp(segments, 3, 128);
    auto size = [](float v, float fallback) { return std::isfinite(v) && v >= 0 ? v : fallback; };
    s.topRadius = size(topRadius, 0.23f);
    s.bottomRadius = size(bottomRadius, s.topRadius);
    s.length = size(length, 0.45f);
    if (s.length <= 0) s.length = 0.45f;
    const bool fixed = s.rings != rings || s.segments != segments || s.topRadius != topRadius ||
                       s.bottomRadius != bottomRadius || s.length != length;
    if (fixed && !warnedBadInput_ && gameObject()) {
        warnedBadInput_ = true;
        engine().log().Write("Cloth " + gameObject()->path() + ": shape out of range, using " +
                             std::to_string(s.rings) + " rings x " + std::to_string(s.segments) +
                             " segments, radii " + std::to_string(s.topRadius) + "/" +
                             std::to_string(s.bottomRadius) + ", length " + std::to_string(s.length));
    }
    return s;
}

void Cloth::Rebuild() {
    const Shape shape = SanitizedShape();
    fields_ = {rings, segments, topRadius, bottomRadius, length};
    isBuilt_ = true;
    builtRings_ = shape.rings;
    builtSegments_ = shape.segments;
    const int R = shape.rings, S = shape.segments;
    const size_t n = static_cast<size_t>(R) * static_cast<size_t>(S);

    const Frame frame = RimFrame();
    auto toWorld = [&frame](Vec3 local) { return frame.Apply(local); };

    pos_.assign(n, {});
    pinLocal_.assign(static_cast<size_t>(S), {});
    for (int r = 0; r < R; ++r) {
        const float f = static_cast<float>(r) / static_cast<float>(R - 1);
        const float radius = Lerp(shape.topRadius, shape.bottomRadius, f);
        const float y = -shape.length * f;
        for (int s = 0; s < S; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(S);
            const Vec3 local{radius * std::cos(a), y, radius * std::sin(a)};
            if (r == 0) pinLocal_[static_cast<size_t>(s)] = local;
            pos_[static_cast<size_t>(r * S + s)] = toWorld(local);
        }
    }
    prev_ = pos_;
    rimCenter_ = frame.origin;
    rimRotation_ = frame.rotation;

    auto idx = [S](int r, int s) { return static_cast<uint32_t>(r * S + (s % S)); };
    constraints_.clear();
    lines_.clear();
    triangles_.clear();
    for (int r = 0; r < R; ++r)
        for (int s = 0; s < S; ++s) {
            const uint32_t a = idx(r, s), b = idx(r, s + 1);
            lines_.insert(lines_.end(), {a, b});
            if (r + 1 < R) {
                const uint32_t c = idx(r + 1, s), d = idx(r + 1, s + 1);
                lines_.insert(lines_.end(), {a, c});
                triangles_.insert(triangles_.end(), {a, b, c, b, d, c});
            }
        }
    // The solver's order: ring by ring, the even links of a ring, then its odd ones, then the links
    // down to the next ring. Neighbours in this list share no particle, so the processor overlaps
    // their square roots and divisions instead of waiting on each one (1.6 times faster than the
    // plain order here; the result is the same kind of Gauss-Seidel sweep).
    auto link = [this, S](uint32_t a, uint32_t b) {
        const bool freeA = a >= static_cast<uint32_t>(S), freeB = b >= static_cast<uint32_t>(S);
        const float shareA = freeA ? (freeB ? 0.5f : 1.0f) : 0.0f;
        const float shareB = freeB ? (freeA ? 0.5f : 1.0f) : 0.0f;
        constraints_.push_back({a, b, Distance(pos_[a], pos_[b]), shareA, shareB});
    };
    for (int r = 0; r < R; ++r) {
        if (r > 0)
            for (int parity = 0; parity < 2; ++parity)
                for (int s = parity; s < S; s += 2) link(idx(r, s), idx(r, s + 1));
        if (r + 1 < R)
            for (int s = 0; s < S; ++s) link(idx(r, s), idx(r + 1, s));
    }
    tetherRest_.assign(n, 0.0f);
    restReach_ = {};
    for (size_t i = 0; i < static_cast<size_t>(S); ++i) restReach_.x = std::max(restReach_.x, Distance(pos_[i], rimCenter_));
    for (size_t i = static_cast<size_t>(S); i < n; ++i) {
        tetherRest_[i] = Distance(pos_[i], pos_[i % S]);
        restReach_.y = std::max(restReach_.y, tetherRest_[i]);
    }
}

Cloth::Frame Cloth::RimFrame() const {
    if (!gameObject()) return {};
    const Transform& t = transform();
    return {t.position(), t.rotation(), t.lossyScale()};
}

Vec3 Cloth::PinPosition(int segment) const {
    if (segment < 0 || segment >= static_cast<int>(pinLocal_.size())) return {};
    return RimFrame().Apply(pinLocal_[static_cast<size_t>(segment)]);
}

void Cloth::PlacePins() {
    const Frame f = RimFrame();
    const Vec3 jump = f.origin - rimCenter_;
    if (jump.sqrLength() > teleportDistance * teleportDistance) {
        // Carry the whole net with the rim, keeping its shape and its motion.
        for (size_t i = 0; i < pos_.size(); ++i) {
            pos_[i] += jump;
            prev_[i] += jump;
        }
    }
    rimCenter_ = f.origin;
    rimRotation_ = f.rotation;
    for (size_t s = 0; s < pinLocal_.size(); ++s) {
        pos_[s] = f.Apply(pinLocal_[s]);
        prev_[s] = pos_[s];
    }
}

// Gauss-Seidel over the constraints in a fixed order, equal masses, pins immovable.
void Cloth::SolveConstraints() {
    // Branch-free: each end moves by its precomputed share of the correction (0 for a pin).
    Vec3* p = pos_.data();
    for (const Constraint& c : constraints_) {
        const Vec3 d = p[c.b] - p[c.a];
        const float len2 = d.sqrLength();
        if (len2 < 1e-12f) continue;
        const float len = std::sqrt(len2);
        const float k = (len - c.rest) / len;
        p[c.a] += d * (k * c.shareA);
        p[c.b] -= d * (k * c.shareB);
    }
}

void Cloth::SolveTethers(float limit) {
    const size_t S = static_cast<size_t>(builtSegments_);
    for (size_t ring = S; ring < pos_.size(); ring += S)
        for (size_t s = 0; s < S; ++s) {
            const size_t i = ring + s;
            const Vec3 d = pos_[i] - pos_[s];
            const float maxLen = tetherRest_[i] * limit;
            const float len2 = d.sqrLength();
            if (len2 <= maxLen * maxLen) continue;
            pos_[i] = pos_[s] + d * (maxLen / std::sqrt(len2));
        }
}

// The way out for a particle sitting exactly at a sphere's centre: away from the rim's axis, along
// its column's direction, so the answer is the same every run.
Vec3 Cloth::OutwardOf(size_t particle) const {
    const Vec3 local = pinLocal_[particle % pinLocal_.size()];
    Vec3 dir = rimRotation_ * Vec3{local.x, 0, local.z};
    dir = dir.normalized();
    return dir.sqrLength() > 0 ? dir : rimRotation_ * Vec3{1, 0, 0};
}

void Cloth::Collide(const LiveSphere* spheres, int count) {
    const size_t S = static_cast<size_t>(builtSegments_);
    for (int k = 0; k < count; ++k) {
        const LiveSphere& sp = spheres[k];
        for (size_t i = S; i < pos_.size(); ++i) {
            const Vec3 d = pos_[i] - sp.c;
            const float d2 = d.sqrLength();
            if (d2 >= sp.r2) continue;
            pos_[i] = d2 > 1e-12f ? sp.c + d * (sp.r / std::sqrt(d2)) : sp.c + OutwardOf(i) * sp.r;
        }
    }
}

void Cloth::Step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    const Shape now{rings, segments, topRadius, bottomRadius, length};
    if (!isBuilt_ || !now.SameAs(fields_)) Rebuild();
    ++steps_;
    PlacePins();

    Vec3 acc = externalAcceleration;
    if (useGravity) acc += gravity;
    if (!Finite(acc)) acc = {};
    // A net in a court never feels more than this; far more would overflow the squared lengths.
    // (Divided by its largest component first, so the square of 1e38 does not overflow on the way.)
    if (MaxAbs(acc) > kMaxAcceleration) acc = (acc / MaxAbs(acc)).normalized() * kMaxAcceleration;
    const int subs = std::clamp(substeps, 1, 16);
    const int iters = std::clamp(iterations, 1, 64);
    const float h = dt / static_cast<float>(subs);
    const float keep = std::exp(-std::max(0.0f, std::isfinite(damping) ? damping : 0.0f) * h);
    const Vec3 accStep = acc * (h * h);
    const float vmax = (std::isfinite(maxSpeed) && maxSpeed > 0 ? maxSpeed : 30.0f) * h;
    const float limit = std::isfinite(stretchLimit) ? std::max(1.0f, stretchLimit) : 1.1f;

    // This step's spheres, skipping those that cannot reach the net: the net's reach is the farther
    // of where its particles are and where the tethers let them go, plus a step's travel.
    LiveSphere live[kMaxSpheres];
    int liveCount = 0;
    for (const ClothSphere& s : spheres_) {
        Vec3 c;
        float r = 0;
        if (s.Resolve(c, r)) live[liveCount++] = {c, r, r * r};
    }
    if (liveCount) {
        float reach2 = 0;
        for (const Vec3& p : pos_) reach2 = std::max(reach2, (p - rimCenter_).sqrLength());
        const float reach = std::max(std::sqrt(reach2), restReach_.x + restReach_.y * limit) + vmax * static_cast<float>(subs);
        int kept = 0;
        for (int k = 0; k < liveCount; ++k)
            if ((live[k].c - rimCenter_).length() <= live[k].r + reach) live[kept++] = live[k];
        liveCount = kept;
    }

    const size_t S = static_cast<size_t>(builtSegments_);
    for (int sub = 0; sub < subs; ++sub) {
        for (size_t i = S; i < pos_.size(); ++i) {
            Vec3 v = (pos_[i] - prev_[i]) * keep;
            const float v2 = v.sqrLength();
            if (v2 > vmax * vmax) v *= vmax / std::sqrt(v2);
            prev_[i] = pos_[i];
            pos_[i] += v + accStep;
        }
        // Collisions between the constraint passes let a push spread to the neighbours; the last
        // one comes after the tethers, so no particle is left inside a ball at the end of a step.
        for (int it = 0; it < iters; ++it) {
            SolveConstraints();
            if (liveCount && it + 1 < iters) Collide(live, liveCount);
        }
        SolveTethers(limit);
        if (liveCount) Collide(live, liveCount);
    }

    // A safety net, not a path taken: should the numbers ever break, hang the net again at rest.
    for (const Vec3& p : pos_)
        if (!Finite(p)) {
            if (gameObject()) engine().log().Write("Cloth " + gameObject()->path() + ": unstable, laid out again");
            Rebuild();
            break;
        }
}

}  // namespace engine
