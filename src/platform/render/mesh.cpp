/*
 * Builds triangle meshes in memory: basic shapes first, then a human, a car and a van put together
 * from them with Append. The shape code adds vertices, then index triples, then has OrientOutward
 * fix the winding of the new triangles, so a builder must supply outward normals but need not care
 * about corner order. Paint and bone number are written into the vertices of a part, which lets
 * one mesh hold many colours and separately moving limbs. The figures stand on y = 0 with +y up
 * and their front towards +z.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255. The clamp is needed because
// converting an out-of-range float to uint8_t is undefined.
uint8_t To8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

MeshVertex Vertex(Vec3 p, Vec3 n, float u, float v, PartPaint paint, uint8_t bone) {
    MeshVertex out;
    out.position[0] = p.x;
    out.position[1] = p.y;
    out.position[2] = p.z;
    out.normal[0] = n.x;
    out.normal[1] = n.y;
    out.normal[2] = n.z;
    out.uv[0] = u;
    out.uv[1] = v;
    out.color[0] = To8(paint.color.r);
    out.color[1] = To8(paint.color.g);
    out.color[2] = To8(paint.color.b);
    // The fourth colour byte carries the tint, not an opacity.
    out.color[3] = To8(paint.tint);
    out.bone = bone;
    return out;
}

Vec3 PositionOf(const MeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }
Vec3 NormalOf(const MeshVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

// Turns every triangle so it winds counter-clockwise seen from the side its normals point to. The
// generators then only list corners; none has to get each face's order right by hand.
void OrientOutward(MeshData& mesh, size_t firstIndex) {
    // Starting at firstIndex leaves triangles added earlier alone. Indices must come in threes
    // counted from there.
    for (size_t i = firstIndex; i + 2 < mesh.indices.size(); i += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise. If it
        // opposes the summed normals, swapping two corners reverses it; a triangle without area
        // gives zero and is left as it is.
        const Vec3 face = Cross(PositionOf(b) - PositionOf(a), PositionOf(c) - PositionOf(a));
        if (Dot(face, NormalOf(a) + NormalOf(b) + NormalOf(c)) < 0) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
}

// A square face: its top-left corner, the edges to the right and down as a viewer outside sees it,
// the picture's (0, 0) at the top-left.
void AddFace(MeshData& mesh, Vec3 topLeft, Vec3 right, Vec3 down, Vec3 normal, PartPaint paint, uint8_t bone) {
    // Taken before the vertices are added, so the indices below are right in a mesh that already
    // has content.
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    const size_t first = mesh.indices.size();
    mesh.vertices.push_back(Vertex(topLeft, normal, 0, 0, paint, bone));
    mesh.vertices.push_back(Vertex(topLeft + right, normal, 1, 0, paint, bone));
    mesh.vertices.push_back(Vertex(topLeft + right + down, normal, 1, 1, paint, bone));
    mesh.vertices.push_back(Vertex(topLeft + down, normal, 0, 1, paint, bone));
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    OrientOutward(mesh, first);
}

// A grid of (columns + 1) x (rows + 1) vertices from a surface function, as a sphere or a torus is
// built: `at(u, v)` gives the position and the normal for u, v in 0..1.
template <class F>
void AddGrid(MeshData& mesh, int columns, int rows, PartPaint paint, uint8_t bone, F at) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    const size_t first = mesh.indices.size();
    // Both ends are included, so a closed surface has two sets of vertices along its seam: same
    // positions, but u = 0 on one and u = 1 on the other. Sharing them would squeeze the whole
    // picture backwards into the last column.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            const float u = static_cast<float>(c) / static_cast<float>(columns);
            const float v = static_cast<float>(r) / static_cast<float>(rows);
            Vec3 p, n;
            at(u, v, p, n);
            mesh.vertices.push_back(Vertex(p, n, u, v, paint, bone));
        }
    const auto stride = static_cast<uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // a and b are neighbours in one row, d and e the ones below them. With 4 columns the
            // stride is 5, so row 1, column 2 gives a = base + 7, b = base + 8, d = base + 12 and
            // e = base + 13, split along the diagonal from a to e.
            const uint32_t a = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
            const uint32_t b = a + 1, d = a + stride, e = d + 1;
            mesh.indices.insert(mesh.indices.end(), {a, b, e, a, e, d});
        }
    OrientOutward(mesh, first);
}

// Fewer than 3 slices or 2 stacks would enclose no volume, so smaller requests are raised.
void AddSphere(MeshData& mesh, float radius, Vec3 center, PartPaint paint, uint8_t bone, int slices, int stacks) {
    AddGrid(mesh, std::max(3, slices), std::max(2, stacks), paint, bone, [&](float u, float v, Vec3& p, Vec3& n) {
        // v runs from the top pole (+y) at 0 through the equator at 0.5 to the bottom pole at 1.
        // In the first and last rows all columns meet at a pole, so one triangle of each cell
        // there collapses to practically no area.
        const float lon = 2.0f * kPi * u, lat = kPi * v;
        // u = 0.5 lands on -z and grows towards +x there (see the header).
        n = {-std::sin(lon) * std::sin(lat), std::cos(lat), std::cos(lon) * std::sin(lat)};
        p = center + n * radius;
    });
}

}  // namespace

// Shifts the other mesh's indices past the vertices already here: joined to a mesh of 24 vertices,
// its index 0 becomes 24. Do not pass the mesh itself, as its vectors grow while other is being
// read.
void MeshData::Append(const MeshData& other) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

// Each of the six faces gets four vertices of its own, 24 in all, because corners shared between
// faces could not hold the separate normals that flat sides need.
MeshData MakeBox(Vec3 size, Vec3 center, PartPaint paint, uint8_t bone) {
    MeshData mesh;
    const Vec3 h = size * 0.5f;
    struct Side {
        Vec3 normal, up;
    };
    // Sides seen upright with +y up; the top with +z up, the bottom with -z up.
    const Side sides[] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
                          {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}}};
    for (const Side& s : sides) {
        // A camera of this engine looking at the face from outside has the face's normal towards it
        // and sees n x up on its right (its view is mirrored against the right-handed world).
        const Vec3 right = Cross(s.normal, s.up);
        // scaled multiplies per component, so the unit axes pick out the matching sizes. For size
        // (2, 4, 6) the +x face lies 1 from the centre, its right edge is (0, 0, 6) and its up
        // edge (0, 4, 0), which puts the top-left corner at (1, 2, -3) from the centre.
        const Vec3 centerOfFace = center + s.normal.scaled(h);
        const Vec3 r = right.scaled(size), u = s.up.scaled(size);
        AddFace(mesh, centerOfFace - r * 0.5f + u * 0.5f, r, -u, s.normal, paint, bone);
    }
    return mesh;
}

// The radius of 0.5 makes it one unit across, so an object's scale is directly its diameter.
MeshData MakeSphere(int slices, int stacks) {
    MeshData mesh;
    AddSphere(mesh, 0.5f, {}, {}, 0, slices, stacks);
    return mesh;
}

MeshData MakeBall(float radius, Vec3 center, PartPaint paint, uint8_t bone, int slices, int stacks) {
    MeshData mesh;
    AddSphere(mesh, radius, center, paint, bone, slices, stacks);
    return mesh;
}

MeshData MakeTorus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments) {
    MeshData mesh;
    // a goes round the ring about the y axis and b round the tube. With ring 1 and tube 0.25, b =
    // 0 is the outer edge at 1.25 from the axis and b = pi the inner edge at 0.75. The normal
    // points from the tube's centre line, so the position is that line plus normal times tube
    // radius.
    AddGrid(mesh, std::max(3, ringSegments), std::max(3, tubeSegments), {}, 0, [&](float u, float v, Vec3& p, Vec3& n) {
        const float a = 2.0f * kPi * u, b = 2.0f * kPi * v;
        const Vec3 radial{std::cos(a), 0, std::sin(a)};
        n = radial * std::cos(b) + Vec3{0, std::sin(b), 0};
        p = radial * ringRadius + n * tubeRadius;
    });
    return mesh;
}

MeshData MakeCylinderX(float radius, float width, Vec3 center, PartPaint side, PartPaint cap, uint8_t bone,
                       int segments) {
    MeshData mesh;
    // Raised here, not just for the wall, since the cap loops and their division by segments use
    // the same value.
    segments = std::max(3, segments);
    const float hw = width * 0.5f;
    // One row of cells makes the wall, so v is either 0 or 1 and the test against 0.5 just picks
    // the end.
    AddGrid(mesh, segments, 1, side, bone, [&](float u, float v, Vec3& p, Vec3& n) {
        const float a = 2.0f * kPi * u;
        n = {0, std::cos(a), std::sin(a)};
        p = center + Vec3{v < 0.5f ? -hw : hw, 0, 0} + n * radius;
    });
    // The caps have their own rim vertices with normals along x; sharing the wall's would blur the
    // lighting over the edge.
    for (float sx : {-1.0f, 1.0f}) {
        const Vec3 normal{sx, 0, 0};
        const auto hub = static_cast<uint32_t>(mesh.vertices.size());
        const size_t first = mesh.indices.size();
        mesh.vertices.push_back(Vertex(center + Vec3{sx * hw, 0, 0}, normal, 0.5f, 0.5f, cap, bone));
        for (int i = 0; i < segments; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            // Maps the rim to a circle in the picture: angle 0, the top of the rim, lands at (0.5,
            // 0), the middle of the upper edge.
            mesh.vertices.push_back(Vertex(center + Vec3{sx * hw, std::cos(a) * radius, std::sin(a) * radius}, normal,
                                           0.5f + 0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a), cap, bone));
        }
        // A fan round the hub. The rim has no doubled seam vertex, so the modulo closes it: with
        // 12 segments the last triangle uses hub + 12 and hub + 1.
        for (int i = 0; i < segments; ++i)
            mesh.indices.insert(mesh.indices.end(), {hub, hub + 1 + static_cast<uint32_t>(i),
                                                     hub + 1 + static_cast<uint32_t>((i + 1) % segments)});
        OrientOutward(mesh, first);
    }
    return mesh;
}

// A 1 x 1 square lying flat and facing +y, with the picture's top edge towards +z.
MeshData MakePlane() {
    MeshData mesh;
    AddFace(mesh, {-0.5f, 0, 0.5f}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {}, 0);
    return mesh;
}

// A 1 x 1 upright square facing -z, so a viewer looking along +z sees the picture upright with +x
// on the right.
MeshData MakeQuad() {
    MeshData mesh;
    AddFace(mesh, {-0.5f, 0.5f, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {}, 0);
    return mesh;
}

// ---- the figures ----

namespace {

// The last number is the tint: 0 for parts of fixed colour, 1 for the shirt and the car paint,
// whose own colour is white.
constexpr PartPaint kSkin{{0.93f, 0.76f, 0.60f}, 0};
constexpr PartPaint kHair{{0.22f, 0.14f, 0.09f}, 0};
constexpr PartPaint kTrousers{{0.20f, 0.24f, 0.36f}, 0};
constexpr PartPaint kShoes{{0.92f, 0.92f, 0.90f}, 0};
constexpr PartPaint kShirt{Color::white(), 1};
constexpr PartPaint kTyre{{0.08f, 0.08f, 0.09f}, 0};
constexpr PartPaint kHubcap{{0.70f, 0.72f, 0.75f}, 0};
constexpr PartPaint kGlass{{0.16f, 0.22f, 0.30f}, 0};
constexpr PartPaint kBumper{{0.18f, 0.18f, 0.20f}, 0};
constexpr PartPaint kHeadlight{{1.0f, 0.97f, 0.80f}, 0};
constexpr PartPaint kTaillight{{0.85f, 0.08f, 0.06f}, 0};
constexpr PartPaint kPaint{Color::white(), 1};

// Shared by HumanJoint and, through it, the limb positions in MakeHuman. The heights of the boxes
// there are written out separately, so moving a joint's height means changing them too.
constexpr float kHipY = 0.90f, kHipX = 0.10f;
constexpr float kShoulderY = 1.42f, kShoulderX = 0.26f;
constexpr float kNeckY = 1.50f;

uint8_t Bone(HumanBone b) { return static_cast<uint8_t>(b); }

// The wheel's centre is one radius above the ground, so it touches y = 0 whatever its size.
void AddWheels(MeshData& car, float radius, float halfTrack, float frontZ, float backZ) {
    for (float x : {-halfTrack, halfTrack})
        for (float z : {frontZ, backZ}) car.Append(MakeCylinderX(radius, 0.24f, {x, radius, z}, kTyre, kHubcap, 0));
}

}  // namespace

// Left is -x. The body, and any value not listed, has its joint at the origin.
Vec3 HumanJoint(HumanBone bone) {
    switch (bone) {
        case HumanBone::Head: return {0, kNeckY, 0};
        case HumanBone::LeftArm: return {-kShoulderX, kShoulderY, 0};
        case HumanBone::RightArm: return {kShoulderX, kShoulderY, 0};
        case HumanBone::LeftLeg: return {-kHipX, kHipY, 0};
        case HumanBone::RightLeg: return {kHipX, kHipY, 0};
        default: return {0, 0, 0};
    }
}

// Vertices are placed in the space of the whole figure, not relative to their joint, so a limb has
// to be turned about its HumanJoint point to stay attached.
MeshData MakeHuman() {
    MeshData m;
    const uint8_t body = Bone(HumanBone::Body), head = Bone(HumanBone::Head);
    // The shirt spans y 0.88 to 1.45 and overlaps both the trousers, which reach 0.96, and the
    // neck, which starts at 1.445, so no gap shows between them.
    m.Append(MakeBox({0.40f, 0.57f, 0.22f}, {0, 1.165f, 0}, kShirt, body));
    m.Append(MakeBox({0.36f, 0.12f, 0.20f}, {0, 0.90f, 0}, kTrousers, body));
    m.Append(MakeBox({0.10f, 0.09f, 0.10f}, {0, 1.49f, 0}, kSkin, body));
    m.Append(MakeBall(0.115f, {0, 1.63f, 0.005f}, kSkin, head));
    // Slightly larger than the head, and set higher and further back: it covers the crown and the
    // back, while at the front the skin reaches z = 0.12 and the hair 0.10, leaving the face free.
    m.Append(MakeBall(0.12f, {0, 1.66f, -0.02f}, kHair, head));
    for (HumanBone arm : {HumanBone::LeftArm, HumanBone::RightArm}) {
        const float x = HumanJoint(arm).x;
        m.Append(MakeBox({0.10f, 0.28f, 0.11f}, {x, 1.29f, 0}, kShirt, Bone(arm)));
        m.Append(MakeBox({0.085f, 0.30f, 0.095f}, {x, 1.00f, 0}, kSkin, Bone(arm)));
        m.Append(MakeBox({0.08f, 0.09f, 0.09f}, {x, 0.81f, 0.01f}, kSkin, Bone(arm)));
    }
    for (HumanBone leg : {HumanBone::LeftLeg, HumanBone::RightLeg}) {
        const float x = HumanJoint(leg).x;
        // The leg spans y 0.08 to 0.90, ending exactly at the hip joint; the shoe fills the 0.08
        // below and reaches further forward than back.
        m.Append(MakeBox({0.15f, 0.82f, 0.17f}, {x, 0.49f, 0}, kTrousers, Bone(leg)));
        m.Append(MakeBox({0.16f, 0.08f, 0.27f}, {x, 0.04f, 0.04f}, kShoes, Bone(leg)));
    }
    return m;
}

MeshData MakeCar() {
    MeshData m;
    m.Append(MakeBox({1.75f, 0.62f, 4.1f}, {0, 0.64f, 0}, kPaint, 0));
    m.Append(MakeBox({1.55f, 0.50f, 2.0f}, {0, 1.20f, -0.2f}, kGlass, 0));
    // The roof starts at 1.445, just below the glass top at 1.45, so the two surfaces never lie in
    // one plane and flicker.
    m.Append(MakeBox({1.60f, 0.07f, 1.9f}, {0, 1.48f, -0.2f}, kPaint, 0));
    m.Append(MakeBox({1.80f, 0.16f, 0.12f}, {0, 0.40f, 2.07f}, kBumper, 0));
    m.Append(MakeBox({1.80f, 0.16f, 0.12f}, {0, 0.40f, -2.07f}, kBumper, 0));
    for (float x : {-0.6f, 0.6f}) {
        // Lamps are sunk into the body, which ends at z = 2.05, and stand out by 0.03 to 2.08;
        // flush with it they would fight for the same depth.
        m.Append(MakeBox({0.32f, 0.12f, 0.04f}, {x, 0.78f, 2.06f}, kHeadlight, 0));
        m.Append(MakeBox({0.30f, 0.12f, 0.04f}, {x, 0.80f, -2.06f}, kTaillight, 0));
    }
    // The wheels reach 0.80 + 0.12 = 0.92 from the middle, a little beyond the body's 0.875, so
    // they show from the side.
    AddWheels(m, 0.33f, 0.80f, 1.30f, -1.30f);
    return m;
}

MeshData MakeVan() {
    MeshData m;
    m.Append(MakeBox({1.90f, 1.62f, 4.8f}, {0, 1.16f, 0}, kPaint, 0));
    m.Append(MakeBox({1.72f, 0.62f, 0.04f}, {0, 1.56f, 2.41f}, kGlass, 0));
    // One box through the whole van makes both side windows: at 1.92 wide against 1.90 it stands
    // out by 0.01 on each side.
    m.Append(MakeBox({1.92f, 0.48f, 1.0f}, {0, 1.58f, 1.75f}, kGlass, 0));
    m.Append(MakeBox({1.96f, 0.18f, 0.12f}, {0, 0.42f, 2.42f}, kBumper, 0));
    m.Append(MakeBox({1.96f, 0.18f, 0.12f}, {0, 0.42f, -2.42f}, kBumper, 0));
    for (float x : {-0.65f, 0.65f}) {
        m.Append(MakeBox({0.32f, 0.14f, 0.04f}, {x, 0.82f, 2.41f}, kHeadlight, 0));
        m.Append(MakeBox({0.22f, 0.30f, 0.04f}, {x, 1.00f, -2.41f}, kTaillight, 0));
    }
    AddWheels(m, 0.36f, 0.86f, 1.55f, -1.55f);
    return m;
}

}  // namespace engine
