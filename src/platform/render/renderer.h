// What a drawn object shows: a generated mesh, named, and its materials (a texture with an offset and
// a scale, a colour). The game sets a ball's texture or a net's texture offset here; the 3D pass of
// the renderer reads it every frame.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/image/picture.h"

namespace engine {

struct Material {
    std::string name;
    TexturePtr mainTexture;        // "_MainTex"; none draws the colour alone
    Vec2 mainTextureOffset;
    Vec2 mainTextureScale{1, 1};
    // Multiplies the texture; an alpha below 1 draws the object see-through, after the solid ones.
    Color color = Color::white();
    // 0: lit by the scene's light; 1: shows its colour as it is, whatever the light (signs, lit
    // windows, a painted sky). Values between mix the two.
    float emission = 0;
};

// The meshes, by name (`mesh`), each placed by the object's world transform:
//   "box"        a box of `size`, centred on the object.
//   "sphere"     a sphere of diameter `size` (radius 0.5 by default), an equirectangular picture of
//                2:1 wrapped round it (u the longitude, v the latitude from the north pole, +y).
//   "rim"        a torus lying in the object's x-z plane whose outer diameter is size.x and whose
//                tube is size.y thick.
//   "net"        the object's Cloth, drawn as strings and a faint see-through skin.
//   "indicator"  a glowing square in the object's x-y plane facing -z, size.x by size.y; added
//                light, drawn after the solid objects.
//   "plane"      a square in the x-z plane facing +y, size.x by size.z.
//   "billboard"  a square always facing the camera, size.x by size.y, showing the texture unlit.
//   "human"      a person about 1.75 tall (times `size`), feet at the origin, facing +z, moving by
//                the object's Animator: a state whose name contains "Idle" sways, "Walking" and
//                "Running" swing the limbs, "Dying" lies down.
//   "vehicle"    a car about 4.1 long (times `size`), wheels on the object's origin, facing +z; a
//                van when the object's name contains "Van" or "van".
// The material's colour tints what a mesh lets it tint: everything but a person's skin, hair and
// trousers and a vehicle's glass, tyres and lights. An object whose Animator plays a state whose
// name contains "Hit" (the rim's "RingHit") is drawn shaking while that state plays.
class Renderer : public Component {
    HOOPS_COMPONENT(Renderer)
public:
    std::string mesh;
    std::vector<Material> materials{Material{}};
    bool visible = true;
    // The mesh's size in the object's own units (see above); never scale the transform to size a
    // mesh, since that would scale the object's colliders too.
    Vec3 size{1, 1, 1};
    // A soft dark blob on the ground (y = 0) under a sphere, a person or a vehicle, wider and fainter
    // the higher the object is.
    bool castShadow = true;

    Material& material() { return materials.front(); }
};

}  // namespace engine
