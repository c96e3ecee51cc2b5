// The meshes the 3D pass draws, generated in code on the CPU: plain vertex and index lists, built once
// and uploaded by the pass (mesh_gpu.h).
//
// Object space is the engine's: right-handed, y up, a figure faces +z. Triangles wind counter-clockwise
// seen from outside. Texture coordinates put (0, 0) at the top-left of a picture (engine textures are
// stored top row first), so v grows downwards.
//
// Each vertex carries a colour and a bone. The colour's rgb is the part's own colour and its alpha says
// how much the material's colour replaces it: 1 for the parts a tint recolours (every plain mesh, a
// person's shirt, a car's body), 0 for parts that keep their colour (skin, tyres, windows). The bone
// picks one of up to kMaxBones matrices, so a figure moves its limbs in one draw.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct MeshVertex {
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 1, 0};
    float uv[2] = {0, 0};
    uint8_t color[4] = {255, 255, 255, 255};
    uint8_t bone = 0;
    uint8_t pad[3] = {0, 0, 0};
};
static_assert(sizeof(MeshVertex) == 40, "the vertex layout the pass's attributes describe");

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, 3 each

    // Appends another mesh's triangles.
    void Append(const MeshData& other);
};

// The part colours of a figure: `tint` 1 lets the material's colour replace `color`.
struct PartPaint {
    Color color = Color::white();
    float tint = 1.0f;
};

// A box of `size` centred on `center`, each face mapped to the whole picture, in one bone.
MeshData MakeBox(Vec3 size = Vec3::one(), Vec3 center = {}, PartPaint paint = {}, uint8_t bone = 0);
// A UV sphere of radius 0.5 (diameter 1), an equirectangular picture of 2:1 wrapped round it: u is the
// longitude, 0.5 at -z (the side a camera looking along +z sees) and growing to that camera's right
// (+x), the seam at +z; v is the latitude from the north pole (+y, v = 0) to the south pole (v = 1).
MeshData MakeSphere(int slices = 32, int stacks = 16);
// A sphere of `radius` at `center`, for the parts of a figure.
MeshData MakeBall(float radius, Vec3 center, PartPaint paint, uint8_t bone, int slices = 12, int stacks = 8);
// A torus lying in the x-z plane round the origin: the ring's radius to the tube's centre line and
// the tube's radius.
MeshData MakeTorus(float ringRadius, float tubeRadius, int ringSegments = 40, int tubeSegments = 10);
// A cylinder along the x axis (a wheel), centred on `center`.
MeshData MakeCylinderX(float radius, float width, Vec3 center, PartPaint side, PartPaint cap, uint8_t bone,
                       int segments = 14);
// A 1x1 square in the x-z plane facing +y, the picture's top towards +z and its left edge at -x.
MeshData MakePlane();
// A 1x1 square in the x-y plane facing -z, towards a camera that looks along +z, which sees the
// picture upright: its top at +y, its left edge at -x.
MeshData MakeQuad();

// A person about 1.75 tall, feet on y = 0, facing +z. Bones: the pose's order below.
enum class HumanBone : uint8_t { Body = 0, Head, LeftArm, RightArm, LeftLeg, RightLeg, Count };
MeshData MakeHuman();
// The joints the bones turn round, in the figure's own space (the shoulders, the hips, the neck).
Vec3 HumanJoint(HumanBone bone);

// A car (about 4.1 long) or a van (about 4.8 long and taller), wheels on y = 0, facing +z; one bone.
MeshData MakeCar();
MeshData MakeVan();

}  // namespace engine
