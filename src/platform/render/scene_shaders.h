// GLSL of the 3D pass (OpenGL 3.3 core).
//
// The mesh program draws every generated mesh: a vertex picks one of the bone matrices (object to
// world; a plain mesh uses the first only), the texture is mapped through the material's scale and
// offset, the vertex colour gives way to the material's colour as far as its alpha says, and one
// directional light with an ambient term and a small highlight lights it per vertex. The sprite program
// draws camera-facing squares built on the CPU: the soft shadow blobs and the glowing particles.
#pragma once

namespace engine::scene_shaders {

inline constexpr int kMaxBones = 8;

inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aBone;
uniform mat4 uViewProj;
uniform mat4 uBones[8];
uniform vec4 uUvTransform;  // scale in xy, offset in zw
uniform vec4 uColor;
uniform float uSpecular;
uniform float uTwoSided;   // 1: a surface seen from both sides is lit on both
uniform vec3 uLightDir;    // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform float uEmission;
out vec2 vUv;
out vec3 vScale;  // what the texture's colour is multiplied by: tint and light
out vec3 vAdd;    // the highlight, added on top
void main() {
    mat4 model = uBones[int(aBone + 0.5)];
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(model) * aNormal);
    float facing = dot(n, uLightDir);
    float diffuse = uTwoSided > 0.5 ? abs(facing) : max(facing, 0.0);
    vec3 h = normalize(normalize(uEye - world.xyz) + uLightDir);
    float highlight = facing > 0.0 ? uSpecular * pow(max(dot(n, h), 0.0), 24.0) : 0.0;
    vec3 tint = mix(aColor.rgb, uColor.rgb, aColor.a);
    vScale = mix(tint * (uAmbient + uLightColor * diffuse), tint, uEmission);
    vAdd = uLightColor * highlight * (1.0 - uEmission);
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProj * world;
}
)";

// Lit per vertex: the light of a directional sun over flat faces is the same at every pixel, and a
// fragment stage this short is what keeps a full-screen court cheap on a software rasteriser.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec2 vUv;
in vec3 vScale;
in vec3 vAdd;
uniform sampler2D uTexture;
uniform float uAlpha;
out vec4 fragColor;
void main() {
    vec4 tex = texture(uTexture, vUv);
    fragColor = vec4(tex.rgb * vScale + vAdd, tex.a * uAlpha);
}
)";

inline constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// uv runs -1..1 across a square. Shape 0: a soft round blob (a shadow). Shape 1: a glowing spark, a
// bright core with a faint four-pointed twinkle.
inline constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform int uShape;
out vec4 fragColor;
void main() {
    float r2 = dot(vUv, vUv);
    float a;
    if (uShape == 0) {
        float f = clamp(1.0 - r2, 0.0, 1.0);
        a = f * f;
    } else {
        vec2 d = abs(vUv);
        float rays = max(1.0 - d.x * 6.0, 0.0) * (1.0 - d.y) + max(1.0 - d.y * 6.0, 0.0) * (1.0 - d.x);
        a = clamp(exp(-r2 * 5.0) + 0.45 * rays, 0.0, 1.0);
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

}  // namespace engine::scene_shaders
