// What a drawn object shows: its materials (a texture with an offset, and a colour). The game sets a
// ball's texture or a net's texture offset here; the renderer that draws the court reads it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/image/picture.h"

namespace engine {

struct Material {
    std::string name;
    TexturePtr mainTexture;        // "_MainTex"
    Vec2 mainTextureOffset;
    Vec2 mainTextureScale{1, 1};
    Color color = Color::white();
};

// The mesh is named by `mesh` ("sphere", "box", "net", ...) until the renderer owns real meshes.
class Renderer : public Component {
    HOOPS_COMPONENT(Renderer)
public:
    std::string mesh;
    std::vector<Material> materials{Material{}};
    bool visible = true;

    Material& material() { return materials.front(); }
};

}  // namespace engine
