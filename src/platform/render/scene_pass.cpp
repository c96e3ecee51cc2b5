/*
 * Draws the 3D scene through the main camera. Each frame, Draw clears the framebuffer, derives the
 * camera values, and lets Collect walk the object tree, turning renderers into solid or
 * see-through draw items, shadow blobs and a list of particle effects. It then draws the solid
 * items, the blobs, the see-through items and last the particles. The camera values must be set
 * before Collect, which uses them for winding, depth and billboards. Small caches of the bound
 * mesh, texture, winding and blending skip repeated GL calls, so code that changes those states
 * directly has to keep the caches in step or reset them.
 */
#include "platform/render/scene_pass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/cloth/cloth.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl_shader.h"
#include "platform/render/gl_textures.h"
#include "platform/render/mat4.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_gpu.h"
#include "platform/render/render_service.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_shaders.h"

namespace engine {
namespace {

// Car and Van share the mesh name "vehicle"; the object's name tells them apart. Unknown is
// reported and never becomes a draw item.
enum class Kind : uint8_t { Box, Sphere, Rim, Net, Indicator, Plane, Billboard, Human, Car, Van, Unknown };

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Mesh names must match exactly, including case. The van test looks for a substring anywhere in
// the object's name, so "Caravan" gives a van too.
Kind KindOf(const std::string& mesh, const GameObject& obj) {
    if (mesh == "box") return Kind::Box;
    if (mesh == "sphere") return Kind::Sphere;
    if (mesh == "rim") return Kind::Rim;
    if (mesh == "net") return Kind::Net;
    if (mesh == "indicator") return Kind::Indicator;
    if (mesh == "plane") return Kind::Plane;
    if (mesh == "billboard") return Kind::Billboard;
    if (mesh == "human") return Kind::Human;
    if (mesh == "vehicle") return Contains(obj.name(), "Van") || Contains(obj.name(), "van") ? Kind::Van : Kind::Car;
    return Kind::Unknown;
}

// The sun: high, a little to the left and behind a camera that looks along +z at the hoop, so the
// faces the match camera sees are lit. The ambient term keeps the faces turned away readable.
constexpr Vec3 kLightDir{0.2978f, 0.8437f, -0.4467f};  // towards the light, unit length
constexpr Vec3 kLightColor{0.64f, 0.62f, 0.58f};
constexpr Vec3 kAmbient{0.44f, 0.46f, 0.50f};
// The ground the shadow blobs lie on, and how far above it an object still casts one.
constexpr float kGroundY = 0.0f;
// The lift keeps a blob from lying in the same plane as a floor at y = 0, where the two would
// fight in the depth test.
constexpr float kShadowLift = 0.012f;
constexpr float kShadowMaxHeight = 12.0f;
// Caps on what one frame builds on the CPU, so a runaway effect cannot stall the frame.
constexpr size_t kMaxSprites = 8192;
constexpr float kStringHalfWidth = 0.006f;  // the net's strings are about 1.2 cm wide...
constexpr float kStringMinPixels = 0.75f;   // ...and never thinner than 1.5 pixels on screen

// Only the first material is drawn. An empty list gets a shared default that lives as long as the
// program, so the returned reference stays valid.
const Material& MaterialOf(const Renderer& r) {
    static const Material kDefault;
    return r.materials.empty() ? kDefault : r.materials.front();
}

// Determinant of the upper-left 3x3 part. Its sign tells whether the matrix mirrors, and a value
// near zero means the matrix flattens what it draws.
float Det3(const Mat4& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// Columns 0 to 2 are the images of the object's axes, so their lengths are its scale along x, y
// and z; column 3 is its position.
Vec3 Column(const Mat4& m, int c) { return {m(0, c), m(1, c), m(2, c)}; }
Vec3 Origin(const Mat4& m) { return Column(m, 3); }

Mat4 RotX(float deg) { return Mat4::Rotate(Quat::AngleAxis(deg, {1, 0, 0})); }
Mat4 RotY(float deg) { return Mat4::Rotate(Quat::AngleAxis(deg, {0, 1, 0})); }
Mat4 RotZ(float deg) { return Mat4::Rotate(Quat::AngleAxis(deg, {0, 0, 1})); }

float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// A hit state's wobble: a quick bounce and tilt dying out over the state.
Mat4 Shake(float normalizedTime) {
    const float t = std::clamp(normalizedTime, 0.0f, 1.0f);
    // The squared fade is 1 at the start, 0.25 halfway and 0 at the end, so the object comes to
    // rest exactly where it stood. The three sines run at different rates, which keeps the bounce
    // and the tilts from moving in step.
    const float fade = (1.0f - t) * (1.0f - t);
    return Mat4::Translate({0, 0.03f * fade * std::sin(t * 34.0f), 0}) * RotX(6.0f * fade * std::sin(t * 28.0f + 1.0f)) *
           RotZ(3.0f * fade * std::sin(t * 22.0f));
}

// A person's pose from its animator's state: the whole figure's placement and each limb's swing round
// its joint (degrees about x: positive swings the limb backwards).
void HumanPose(const Mat4& model, const Animator* animator, float fallbackTime, Mat4 bones[]) {
    // Without an animator the state is empty, matches none of the names below and ends in the idle
    // branch, driven by the scene's time. The tests run in order, so a state name holding both
    // "Dying" and "Walking" counts as dying.
    const std::string_view state = animator ? std::string_view(animator->currentState()) : std::string_view();
    const float t = animator ? animator->time() : fallbackTime;
    Mat4 root;
    float legSwing = 0, armSwing = 0, armSpread = 0, headTurn = 0;
    float phase = 0;
    if (Contains(state, "Dying")) {
        // Falls backwards over most of a second and stays lying on its back.
        const float k = Smooth(t / 0.8f);
        // The turn is about the feet, which would bring the body's middle down to ground level and
        // its back below it, hence the lift of 0.11. At 0.4 s, k is 0.5: the figure leans 45
        // degrees back and is raised by 0.055.
        root = Mat4::Translate({0, 0.11f * k, 0}) * RotX(-90.0f * k);
        armSpread = 40.0f * k;
    } else if (Contains(state, "Running")) {
        // One and a half full strides a second. The bounce below uses the absolute value of the
        // phase, so the body rises twice a stride, once for each leg's swing, and is highest when
        // the legs are furthest apart.
        phase = std::sin(t * 2.0f * kPi * 1.5f);
        legSwing = 48.0f;
        armSwing = 42.0f;
        root = Mat4::Translate({0, 0.05f * std::fabs(phase), 0}) * RotX(9.0f);
    } else if (Contains(state, "Walking")) {
        phase = std::sin(t * 2.0f * kPi * 0.9f);
        legSwing = 26.0f;
        armSwing = 20.0f;
        root = Mat4::Translate({0, 0.02f * std::fabs(phase), 0});
    } else {
        // Idle, or a state of no known kind: a slow sway and a glance about.
        const float w = t * 2.0f * kPi * 0.3f;
        phase = std::sin(w);
        armSwing = 3.0f;
        armSpread = 2.0f;
        // The head and the body's sway run at 0.55 and 0.8 times the arms' rate, so the idle
        // motion does not visibly repeat with each sway.
        headTurn = 10.0f * std::sin(w * 0.55f);
        root = RotZ(1.2f * std::sin(w * 0.8f));
    }
    // The root motion sits to the right of the model matrix, so it happens in the figure's own
    // units and grows with its size.
    const Mat4 placed = model * root;
    // Moves the joint to the origin, turns, and moves it back, so the joint itself stays put and
    // the limb swings round it. Since it builds on the placed body, the limbs follow a fall or a
    // lean.
    auto around = [&](HumanBone bone, const Mat4& turn) {
        const Vec3 j = HumanJoint(bone);
        return placed * Mat4::Translate(j) * turn * Mat4::Translate(-j);
    };
    bones[static_cast<int>(HumanBone::Body)] = placed;
    bones[static_cast<int>(HumanBone::Head)] = around(HumanBone::Head, RotY(headTurn));
    // Arms and legs get opposite signs on the same side: at phase 1 the left leg is back and the
    // left arm forward, and the right side is the reverse. The spread stands to the right of the
    // swing, so it is applied first.
    bones[static_cast<int>(HumanBone::LeftArm)] = around(HumanBone::LeftArm, RotX(-armSwing * phase) * RotZ(-armSpread));
    bones[static_cast<int>(HumanBone::RightArm)] = around(HumanBone::RightArm, RotX(armSwing * phase) * RotZ(armSpread));
    bones[static_cast<int>(HumanBone::LeftLeg)] = around(HumanBone::LeftLeg, RotX(legSwing * phase));
    bones[static_cast<int>(HumanBone::RightLeg)] = around(HumanBone::RightLeg, RotX(-legSwing * phase));
}

struct MeshProgram {
    GLuint id = 0;
    // A location of -1 is what GL returns for a uniform the linked shader does not have, and
    // setting such a location is ignored.
    GLint viewProj = -1, bones = -1, uvTransform = -1, texture = -1, color = -1, alpha = -1, emission = -1,
          specular = -1, twoSided = -1, lightDir = -1, lightColor = -1, ambient = -1, eye = -1;
};

struct SpriteProgram {
    GLuint id = 0;
    GLint viewProj = -1, shape = -1;
};

// One renderer ready to draw. The object, renderer and cloth pointers are borrowed from the scene,
// so items are rebuilt in each frame and must not be used after it.
struct DrawItem {
    const Renderer* renderer = nullptr;
    const GameObject* object = nullptr;
    const GpuMesh* mesh = nullptr;
    const Cloth* cloth = nullptr;
    Mat4 model;
    Kind kind = Kind::Box;
    GLuint texture = 0;
    float viewZ = 0;      // eye-space z of the object's origin (negative in front of the camera)
    bool mirrored = false;  // front faces wind clockwise on screen
    bool additive = false;
};

// A square on the ground with corners at center ± axisX ± axisZ: the axes are half extents, not
// full widths.
struct Blob {
    Vec3 center, axisX, axisZ;
    float alpha = 0;
};

struct RimMesh {
    float outer = 0, thickness = 0;
    GpuMesh mesh;
};

}  // namespace

// The state and steps behind ScenePass. The GL objects last as long as the pass, while the item
// lists and camera values are refilled by Draw and mean nothing outside it.
struct ScenePass::Impl {
    Impl(Log& l, GlTextures& t);
    ~Impl();

    void Draw(Engine& engine, int width, int height, FrameStats& stats);
    void Collect(GameObject* obj, const Mat4& parentWorld);
    void AddRenderer(const GameObject& obj, const Renderer& r, const Mat4& world);
    void AddBlob(const DrawItem& item);
    const GpuMesh* RimMeshOf(Vec3 size);
    void DrawMeshItem(const DrawItem& item);
    void DrawNet(const DrawItem& item);
    void BuildSprites();
    void SetFrontFace(bool clockwise);
    void BindMesh(const GpuMesh* mesh);
    void BindTexture(GLuint texture);
    void SetBlend(bool on, bool additive);
    void WarnOnce(const std::string& mesh);

    Log& log;
    GlTextures& textures;
    bool ready = false;
    MeshProgram meshProgram;
    SpriteProgram spriteProgram;
    // Textures of the 3D pass repeat and take the nearest mipmap level: the blend between two levels
    // would double the cost of every textured pixel on a software rasteriser for no visible gain.
    GLuint sampler = 0;
    GpuMesh box, sphere, plane, quad, human, car, van, sprites;
    std::vector<std::unique_ptr<RimMesh>> rims;
    std::vector<std::unique_ptr<GpuMesh>> nets;  // one per net drawn in a frame, reused
    // Counts the entries of nets handed out in this frame. Each drawn net takes its own buffers,
    // so filling one does not overwrite the contents of another drawn earlier in the frame.
    size_t netsUsed = 0;

    // Per frame; cleared, never shrunk, so a steady scene allocates nothing.
    std::vector<DrawItem> opaque, blended;
    std::vector<Blob> blobs;
    std::vector<const ParticleSystem*> effects;
    std::vector<MeshVertex> netVertices, spriteVertices;
    std::vector<uint32_t> netIndices, spriteIndices;
    // Both counts describe the one sprite index buffer: shadows take the first shadowIndexCount
    // indices and particles the rest.
    size_t shadowIndexCount = 0, particleIndexCount = 0;
    std::vector<std::string> warned;

    Mat4 view, viewProj;
    Vec3 eye, camRight, camUp;
    Quat camRotation;
    // Sign of the view matrix's determinant, compared with a model's to find the winding on
    // screen. It is set before the objects are collected.
    float viewDet = 1;
    float worldPerPixelAtOne = 0.001f;  // world units one pixel spans one unit in front of the camera
    float fallbackTime = 0;
    // Points at the caller's counters and is set at the start of Draw; the drawing methods use it
    // without a check.
    FrameStats* stats = nullptr;

    // What is bound, so repeated objects of one kind set only what differs.
    const GpuMesh* boundMesh = nullptr;
    GLuint boundTexture = 0;
    int frontFace = -1;  // 0 counter-clockwise, 1 clockwise, -1 unknown
    int blend = -1;      // 0 off, 1 alpha, 2 additive, -1 unknown
};

// Needs a current GL context. If either program fails to build, it returns before uploading meshes
// and leaves ready false, and Draw then only clears the framebuffer.
ScenePass::Impl::Impl(Log& l, GlTextures& t) : log(l), textures(t) {
    meshProgram.id = BuildProgram("the 3D meshes", scene_shaders::kMeshVertex, scene_shaders::kMeshFragment, log);
    spriteProgram.id = BuildProgram("the 3D sprites", scene_shaders::kSpriteVertex, scene_shaders::kSpriteFragment, log);
    if (!meshProgram.id || !spriteProgram.id) {
        log.Write("renderer: the 3D pass has no shaders; the court is not drawn");
        return;
    }
    MeshProgram& m = meshProgram;
    m.viewProj = glGetUniformLocation(m.id, "uViewProj");
    m.bones = glGetUniformLocation(m.id, "uBones");
    m.uvTransform = glGetUniformLocation(m.id, "uUvTransform");
    m.texture = glGetUniformLocation(m.id, "uTexture");
    m.color = glGetUniformLocation(m.id, "uColor");
    m.alpha = glGetUniformLocation(m.id, "uAlpha");
    m.twoSided = glGetUniformLocation(m.id, "uTwoSided");
    m.emission = glGetUniformLocation(m.id, "uEmission");
    m.specular = glGetUniformLocation(m.id, "uSpecular");
    m.lightDir = glGetUniformLocation(m.id, "uLightDir");
    m.lightColor = glGetUniformLocation(m.id, "uLightColor");
    m.ambient = glGetUniformLocation(m.id, "uAmbient");
    m.eye = glGetUniformLocation(m.id, "uEye");
    spriteProgram.viewProj = glGetUniformLocation(spriteProgram.id, "uViewProj");
    spriteProgram.shape = glGetUniformLocation(spriteProgram.id, "uShape");

    // While bound, a sampler object overrides the filter and wrap settings stored in the texture
    // itself, so the same texture can be drawn differently by another pass.
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    box.Upload(MakeBox());
    sphere.Upload(MakeSphere());
    plane.Upload(MakePlane());
    // The quad serves both indicators and billboards; their model matrices give them their size
    // and direction.
    quad.Upload(MakeQuad());
    human.Upload(MakeHuman());
    car.Upload(MakeCar());
    van.Upload(MakeVan());
    ready = true;
}

// The meshes are members that free their own GL objects after this body has run, so the context
// must stay current through the whole destruction.
ScenePass::Impl::~Impl() {
    if (sampler) glDeleteSamplers(1, &sampler);
    if (meshProgram.id) glDeleteProgram(meshProgram.id);
    if (spriteProgram.id) glDeleteProgram(spriteProgram.id);
}

// The names are kept for the pass's lifetime, so a misspelt mesh costs one log line rather than
// one for each object and frame.
void ScenePass::Impl::WarnOnce(const std::string& mesh) {
    if (std::find(warned.begin(), warned.end(), mesh) != warned.end()) return;
    warned.push_back(mesh);
    log.Write("renderer: no mesh is named \"" + mesh + "\"; objects asking for it are not drawn");
}

const GpuMesh* ScenePass::Impl::RimMeshOf(Vec3 size) {
    // Negative sizes count as their absolute values. A zero or non-finite size gives null, which
    // makes the caller drop the item.
    const float outer = std::fabs(size.x), thickness = std::fabs(size.y);
    if (!std::isfinite(outer) || !std::isfinite(thickness) || outer <= 0 || thickness <= 0) return nullptr;
    for (const auto& r : rims)
        if (r->outer == outer && r->thickness == thickness) return &r->mesh;
    // A handful of rim sizes at most; one that changes every frame rebuilds the oldest slot.
    constexpr size_t kMaxRims = 8;
    if (rims.size() >= kMaxRims) rims.erase(rims.begin());
    auto made = std::make_unique<RimMesh>();
    made->outer = outer;
    made->thickness = thickness;
    const float tube = thickness * 0.5f;
    // The torus is measured to the tube's centre line, so half the thickness comes off the outer
    // radius. With an outer diameter of 0.48 and a thickness of 0.02, the tube's radius is 0.01
    // and the ring's 0.23, which reaches 0.24 again at the outside. A tube thicker than the rim
    // would give a negative ring radius, which is held at 0.
    made->mesh.Upload(MakeTorus(std::max(0.0f, outer * 0.5f - tube), tube));
    rims.push_back(std::move(made));
    return &rims.back()->mesh;
}

// Walks the tree depth first, passing each world matrix down to the children so that it is
// composed once per object.
void ScenePass::Impl::Collect(GameObject* obj, const Mat4& parentWorld) {
    // Returning here also skips the children, so an inactive object hides its whole subtree. A
    // disabled component, below, drops out alone.
    if (!obj->alive() || !obj->activeSelf()) return;
    const Transform& t = obj->transform();
    const Mat4 world = parentWorld * Mat4::TRS(t.localPosition, t.localRotation, t.localScale);
    for (const auto& c : obj->components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (const auto* r = dynamic_cast<const Renderer*>(c.get())) {
            AddRenderer(*obj, *r, world);
        } else if (const auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) {
            if (ps->particleCount() > 0) effects.push_back(ps);
        }
    }
    for (GameObject* child : t.children()) Collect(child, world);
}

// Turns one renderer into a draw item: picks the mesh, builds the model matrix, and files the item
// as solid or see-through. It reads the current view and camera rotation, and drops what cannot be
// drawn.
void ScenePass::Impl::AddRenderer(const GameObject& obj, const Renderer& r, const Mat4& world) {
    if (!r.visible || r.mesh.empty()) return;
    DrawItem item;
    item.kind = KindOf(r.mesh, obj);
    if (item.kind == Kind::Unknown) {
        WarnOnce(r.mesh);
        return;
    }
    item.renderer = &r;
    item.object = &obj;
    item.model = world;
    // Applied before the size is multiplied in, so the shake's distance does not depend on the
    // mesh's size. Billboards and nets replace the model matrix below and therefore do not shake.
    if (const Animator* a = obj.GetComponent<Animator>(); a && a->enabled() && a->isPlaying() && Contains(a->currentState(), "Hit"))
        item.model = item.model * Shake(a->normalizedTime());
    const Vec3 size = r.size;
    switch (item.kind) {
        // The size is multiplied on the right, so it stretches the mesh in the object's own axes
        // before the transform places it.
        case Kind::Box: item.mesh = &box; item.model = item.model * Mat4::Scale(size); break;
        case Kind::Sphere: item.mesh = &sphere; item.model = item.model * Mat4::Scale(size); break;
        case Kind::Plane: item.mesh = &plane; item.model = item.model * Mat4::Scale({size.x, 1, size.z}); break;
        case Kind::Indicator:
            item.mesh = &quad;
            item.model = item.model * Mat4::Scale({size.x, size.y, 1});
            item.additive = true;
            break;
        case Kind::Billboard: {
            item.mesh = &quad;
            // A billboard keeps the object's position and scale but drops its rotation for the
            // camera's. The scale is therefore read back as the lengths of the world matrix's
            // columns.
            const float sx = Column(world, 0).length() * size.x, sy = Column(world, 1).length() * size.y;
            item.model = Mat4::Translate(Origin(world)) * Mat4::Rotate(camRotation) * Mat4::Scale({sx, sy, 1});
            break;
        }
        // The rim is built at its final size instead of being scaled, because uneven scaling would
        // distort the round tube.
        case Kind::Rim: item.mesh = RimMeshOf(size); break;
        case Kind::Human: item.mesh = &human; item.model = item.model * Mat4::Scale(size); break;
        case Kind::Car: item.mesh = &car; item.model = item.model * Mat4::Scale(size); break;
        case Kind::Van: item.mesh = &van; item.model = item.model * Mat4::Scale(size); break;
        case Kind::Net:
            item.cloth = obj.GetComponent<Cloth>();
            if (!item.cloth || item.cloth->particleCount() == 0 || item.cloth->segmentCount() <= 0) return;
            item.model = Mat4::Identity();  // the cloth's particles are in world space
            break;
        case Kind::Unknown: return;
    }
    if (!item.mesh && item.kind != Kind::Net) return;
    // A zero scale (an indicator tweened to nothing) or a broken transform draws nothing.
    const float det = Det3(item.model);
    // The determinant is the product of the three scales, so a uniform scale of 0.001 gives 1e-9
    // and is still drawn. A NaN or infinity anywhere in it is caught by the first test.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return;
    // A mirroring model or a mirroring view reverses the winding, and the two together cancel out,
    // hence the comparison of signs.
    item.mirrored = (det < 0) != (viewDet < 0);
    const Material& mat = MaterialOf(r);
    item.texture = textures.Get(mat.mainTexture, true);
    // A net's model matrix is the identity and would put it at the world's origin, so its depth is
    // taken from the object's position.
    item.viewZ = view.MultiplyPoint(item.kind == Kind::Net ? obj.transform().position() : Origin(item.model)).z;
    // Nets, billboards and indicators are blended whatever their alpha, while the other kinds join
    // them when the material's alpha falls below 0.999.
    const bool seeThrough = item.kind == Kind::Net || item.kind == Kind::Billboard || item.additive || mat.color.a < 0.999f;
    (seeThrough ? blended : opaque).push_back(item);
    if (r.castShadow && (item.kind == Kind::Sphere || item.kind == Kind::Human || item.kind == Kind::Car ||
                         item.kind == Kind::Van))
        AddBlob(item);
}

// Works from the item's final model matrix, so the blob follows the mesh's size as well as the
// object's scale.
void ScenePass::Impl::AddBlob(const DrawItem& item) {
    const Vec3 at = Origin(item.model);
    const float height = at.y - kGroundY;
    // Written as a negated comparison so that a NaN height is rejected too. Objects slightly below
    // the ground, down to 0.3, still get a blob.
    if (!(height > -0.3f) || height > kShadowMaxHeight) return;
    Blob b;
    b.center = {at.x, kGroundY + kShadowLift, at.z};
    auto flat = [](Vec3 v) {
        v.y = 0;
        return v;
    };
    switch (item.kind) {
        case Kind::Sphere: {
            // Wider and fainter the higher the ball flies.
            const float radius = 0.5f * Column(item.model, 0).length();
            // The gap between the bottom of the ball and the ground, 0 while it rests or dips
            // below. For a ball of radius 0.12 whose centre is at 1.12, h is 1: the blob's half
            // extent is 0.12 * 1.37 = 0.164 and its alpha 0.6 / 1.7 = 0.35.
            const float h = std::max(0.0f, height - radius);
            const float r = radius * (1.15f + 0.22f * h);
            // World axes rather than the ball's own, so a spinning ball does not turn or squash
            // its shadow.
            b.axisX = {r, 0, 0};
            b.axisZ = {0, 0, r};
            b.alpha = 0.6f / (1.0f + 0.7f * h);
            break;
        }
        case Kind::Human: {
            const float r = 0.38f * Column(item.model, 0).length();
            b.axisX = {r, 0, 0};
            b.axisZ = {0, 0, r};
            b.alpha = 0.45f;
            break;
        }
        default: {
            // Vehicles use their own side and forward axes, laid flat, so the blob turns with the
            // heading. The half lengths exceed half the vehicles' own lengths by about 0.3, which
            // leaves room for a rim of shadow around them.
            const float halfLength = item.kind == Kind::Van ? 2.7f : 2.35f;
            b.axisX = flat(Column(item.model, 0)) * 1.15f;
            b.axisZ = flat(Column(item.model, 2)) * halfLength;
            b.alpha = 0.55f;
            break;
        }
    }
    blobs.push_back(b);
}

// The cached value starts each frame at -1, so the first call reaches GL whatever was set before.
// The mesh, texture and blend setters below follow the same pattern with their own caches.
void ScenePass::Impl::SetFrontFace(bool clockwise) {
    const int want = clockwise ? 1 : 0;
    if (frontFace == want) return;
    glFrontFace(clockwise ? GL_CW : GL_CCW);
    frontFace = want;
}

void ScenePass::Impl::BindMesh(const GpuMesh* mesh) {
    if (boundMesh == mesh) return;
    mesh->Bind();
    boundMesh = mesh;
}

void ScenePass::Impl::BindTexture(GLuint texture) {
    if (boundTexture == texture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    boundTexture = texture;
}

void ScenePass::Impl::SetBlend(bool on, bool additive) {
    const int want = on ? (additive ? 2 : 1) : 0;
    if (blend == want) return;
    // Additive blending adds the source times its alpha to what is there. Normal blending treats
    // the alpha channel separately, with a source factor of one: alpha 0.5 over an opaque pixel
    // gives 0.5 + 0.5 = 1, so the framebuffer stays opaque.
    if (want == 0) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        if (want == 2) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    blend = want;
}

// Draws one item with the mesh program, which the caller must have made current; blending is also
// the caller's choice. It sets the uniforms that differ between items afresh each time, because a
// program keeps the values of the previous draw. The exception is uTwoSided, which it expects to
// be 0.
void ScenePass::Impl::DrawMeshItem(const DrawItem& item) {
    const Material& mat = MaterialOf(*item.renderer);
    const MeshProgram& p = meshProgram;
    SetFrontFace(item.mirrored);
    BindTexture(item.texture);
    glUniform4f(p.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    glUniform1f(p.alpha, mat.color.a);
    // Scale and offset travel in one vector: x and y scale the texture coordinates, z and w move
    // them.
    glUniform4f(p.uvTransform, mat.mainTextureScale.x, mat.mainTextureScale.y, mat.mainTextureOffset.x,
                mat.mainTextureOffset.y);
    const bool glows = item.kind == Kind::Indicator || item.kind == Kind::Billboard;
    glUniform1f(p.emission, glows ? 1.0f : std::clamp(mat.emission, 0.0f, 1.0f));
    glUniform1f(p.specular, item.kind == Kind::Sphere ? 0.35f : (item.kind == Kind::Car || item.kind == Kind::Van) ? 0.45f : 0.1f);
    if (item.kind == Kind::Human) {
        // A figure uploads one matrix per bone, already combined with the model matrix. Other
        // meshes upload theirs to slot 0, the bone a vertex has by default.
        Mat4 bones[static_cast<int>(HumanBone::Count)];
        HumanPose(item.model, item.object->GetComponent<Animator>(), fallbackTime, bones);
        glUniformMatrix4fv(p.bones, static_cast<GLsizei>(HumanBone::Count), GL_FALSE, bones[0].data());
    } else {
        glUniformMatrix4fv(p.bones, 1, GL_FALSE, item.model.data());
    }
    BindMesh(item.mesh);
    item.mesh->DrawBound(GL_TRIANGLES, 0, item.mesh->indexCount());
    ++stats->drawCalls;
}

// The net: its skin (the cloth's triangles, faint and seen from both sides) and its strings (the
// cloth's lines as thin ribbons turned to the camera), refilled from the particles every frame.
void ScenePass::Impl::DrawNet(const DrawItem& item) {
    const Cloth& cloth = *item.cloth;
    const std::vector<Vec3>& pos = cloth.positions();
    const auto count = static_cast<uint32_t>(pos.size());
    // The lower limits keep the divisions below from dividing by zero: one segment for u, and two
    // rings so that rings - 1 is at least 1.
    const int segments = std::max(1, cloth.segmentCount());
    const int rings = std::max(2, cloth.ringCount());
    netVertices.clear();
    netIndices.clear();
    Vec3 axis = item.object->transform().position();
    for (uint32_t i = 0; i < count; ++i) {
        const int ring = static_cast<int>(i) / segments, seg = static_cast<int>(i) % segments;
        // Subtracting the particle's own height leaves a horizontal vector from the hoop's
        // vertical axis to the particle, which serves as the outward normal.
        Vec3 out = pos[i] - Vec3{axis.x, pos[i].y, axis.z};
        out = out.normalized();
        MeshVertex v;
        v.position[0] = pos[i].x;
        v.position[1] = pos[i].y;
        v.position[2] = pos[i].z;
        v.normal[0] = out.x;
        v.normal[1] = out.y;
        v.normal[2] = out.z;
        // Particles are read as laid out ring by ring. With 12 segments and 5 rings, particle 27
        // is ring 2, segment 3, which gives u = 0.25 and v = 0.5.
        v.uv[0] = static_cast<float>(seg) / static_cast<float>(segments);
        v.uv[1] = static_cast<float>(ring) / static_cast<float>(rings - 1);
        netVertices.push_back(v);
    }
    for (uint32_t index : cloth.triangles())
        if (index < count) netIndices.push_back(index);
    // Integer division cuts the list back to whole triangles, for instance from 20 indices to 18.
    netIndices.resize(netIndices.size() / 3 * 3);
    // Marks where the skin ends in the index list. The strings are appended behind it, so one
    // upload serves two draws with different uniforms.
    const size_t skinCount = netIndices.size();
    const std::vector<uint32_t>& lines = cloth.lines();
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const uint32_t a = lines[i], b = lines[i + 1];
        if (a >= count || b >= count) continue;
        const Vec3 pa = pos[a], pb = pos[b], mid = (pa + pb) * 0.5f;
        const Vec3 toEye = eye - mid;
        const float distance = toEye.length();
        // A string's half width grows with distance once it would fall below 0.75 pixels. With a
        // projection scale of 1.732 and a height of 1080, a pixel spans about 0.00107 at distance
        // 1, so the widening starts about 7.5 units away.
        const float half = std::max(kStringHalfWidth, kStringMinPixels * worldPerPixelAtOne * distance);
        // Perpendicular to both the string and the line of sight, so the ribbon shows its full
        // width to the camera.
        const Vec3 side = Cross(pb - pa, toEye).normalized() * half;
        const Vec3 facing = toEye.normalized();
        const auto base = static_cast<uint32_t>(netVertices.size());
        const Vec3 corners[4] = {pa - side, pa + side, pb + side, pb - side};
        for (int k = 0; k < 4; ++k) {
            // Copies the end point's vertex to keep its texture coordinates and colour, then
            // replaces position and normal. It has to be a copy, because push_back may move the
            // vector's storage.
            MeshVertex v = netVertices[k < 2 ? a : b];
            v.position[0] = corners[k].x;
            v.position[1] = corners[k].y;
            v.position[2] = corners[k].z;
            v.normal[0] = facing.x;
            v.normal[1] = facing.y;
            v.normal[2] = facing.z;
            netVertices.push_back(v);
        }
        netIndices.insert(netIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (netsUsed == nets.size()) nets.push_back(std::make_unique<GpuMesh>());
    GpuMesh& mesh = *nets[netsUsed++];
    // Strings and skin go up together, after both parts of the lists are complete. The pool entry
    // keeps its buffers from earlier frames, so a net of the same size is refilled without new
    // storage.
    mesh.Update(netVertices.data(), netVertices.size(), netIndices.data(), netIndices.size());
    boundMesh = nullptr;  // Update binds the net's own vertex array
    BindMesh(&mesh);

    const Material& mat = MaterialOf(*item.renderer);
    const MeshProgram& p = meshProgram;
    BindTexture(item.texture);
    glUniformMatrix4fv(p.bones, 1, GL_FALSE, item.model.data());
    glUniform4f(p.uvTransform, mat.mainTextureScale.x, mat.mainTextureScale.y, mat.mainTextureOffset.x,
                mat.mainTextureOffset.y);
    glUniform1f(p.specular, 0.0f);
    // The skin is seen from inside as well as outside, and the ribbons' winding depends on where
    // the camera stands, so culling would lose parts of both.
    glDisable(GL_CULL_FACE);
    SetBlend(true, false);
    glUniform4f(p.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    glUniform1f(p.twoSided, 1.0f);
    // The skin takes 22% of the material's alpha, so a material at 0.8 gives 0.176. It is drawn
    // before the strings, which then blend over it at full material alpha.
    glUniform1f(p.alpha, mat.color.a * 0.22f);
    glUniform1f(p.emission, 0.3f);
    mesh.DrawBound(GL_TRIANGLES, 0, skinCount);
    glUniform1f(p.alpha, mat.color.a);
    glUniform1f(p.emission, std::max(0.45f, mat.emission));
    mesh.DrawBound(GL_TRIANGLES, skinCount, netIndices.size() - skinCount);
    // DrawMeshItem does not set this uniform, so it must be put back for the see-through items
    // that follow; culling is restored for the same reason.
    glUniform1f(p.twoSided, 0.0f);
    glEnable(GL_CULL_FACE);
    stats->drawCalls += 2;
}

// The shadow blobs and then every particle, as squares in one buffer: two draws.
void ScenePass::Impl::BuildSprites() {
    spriteVertices.clear();
    spriteIndices.clear();
    // Adds one square from its centre and two half extents. The texture coordinates run from -1 to
    // 1 with (0, 0) in the middle, unlike the meshes' 0 to 1.
    auto square = [this](Vec3 center, Vec3 ax, Vec3 ay, Color c) {
        const auto base = static_cast<uint32_t>(spriteVertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& k : corners) {
            MeshVertex v;
            const Vec3 p = center + ax * k[0] + ay * k[1];
            v.position[0] = p.x;
            v.position[1] = p.y;
            v.position[2] = p.z;
            v.uv[0] = k[0];
            v.uv[1] = k[1];
            auto to8 = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
            v.color[0] = to8(c.r);
            v.color[1] = to8(c.g);
            v.color[2] = to8(c.b);
            v.color[3] = to8(c.a);
            spriteVertices.push_back(v);
        }
        spriteIndices.insert(spriteIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    for (const Blob& b : blobs) {
        // The cap counts blobs and particles together, four vertices to a square. Blobs come
        // first, so a flood of particles cannot push them out.
        if (spriteVertices.size() / 4 >= kMaxSprites) break;
        square(b.center, b.axisX, b.axisZ, Color{0.02f, 0.02f, 0.03f, b.alpha});
    }
    // Taken between the two loops: this is the boundary that lets Draw pick the shadows and the
    // particles out of the same buffer.
    shadowIndexCount = spriteIndices.size();
    for (const ParticleSystem* ps : effects) {
        // A negative or non-finite start size becomes 0, and the whole effect is then skipped.
        const float half = std::isfinite(ps->startSize) ? std::max(0.0f, ps->startSize) * 0.5f : 0.0f;
        if (half <= 0) continue;
        const Color c = ps->startColor;
        for (const Particle& p : ps->particles()) {
            if (spriteVertices.size() / 4 >= kMaxSprites) break;
            // Runs from 1 at birth to 0 at the end, and scales both alpha and size. At age 0.5 of
            // a lifetime of 2 it is 0.75, so the particle has 75% of its alpha and 0.8875 of its
            // size. A lifetime of zero or less gives 0, which is fully transparent.
            const float life = p.lifetime > 0 ? std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
            const float s = half * (0.55f + 0.45f * life);
            // The camera's right and up axes span the square, so particles face the viewer without
            // a matrix of their own.
            square(p.position, camRight * s, camUp * s, Color{c.r, c.g, c.b, c.a * life});
        }
    }
    particleIndexCount = spriteIndices.size() - shadowIndexCount;
    if (!spriteIndices.empty())
        sprites.Update(spriteVertices.data(), spriteVertices.size(), spriteIndices.data(), spriteIndices.size());
    // Update leaves no vertex array bound, so the cache is cleared to make the next BindMesh reach
    // GL.
    boundMesh = nullptr;
}

void ScenePass::Impl::Draw(Engine& engine, int width, int height, FrameStats& frameStats) {
    stats = &frameStats;
    Camera* cam = Camera::main(engine);
    const Color bg = cam ? cam->backgroundColor : Color{0.1f, 0.1f, 0.12f, 1};
    // glClear obeys the scissor box and the colour and depth masks, so leftovers from an earlier
    // pass could leave old pixels or depths behind.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Comes after the clear, so a scene without a camera still gets a plain background. The size
    // test also protects the divisions by width and height below.
    if (!cam || !ready || width <= 0 || height <= 0) return;

    // The camera's own projection, its aspect taken from the framebuffer being drawn.
    Mat4 proj = cam->projectionMatrix();
    // Horizontal scale is the vertical one times height over width: at 1280 by 720 the factor is
    // 0.5625, which keeps squares square in the window.
    proj(0, 0) = proj(1, 1) * static_cast<float>(height) / static_cast<float>(width);
    view = cam->worldToCameraMatrix();
    viewProj = proj * view;
    viewDet = Det3(view);
    camRotation = cam->transform().rotation();
    eye = cam->transform().position();
    camRight = (camRotation * Vec3{1, 0, 0}).normalized();
    camUp = (camRotation * Vec3{0, 1, 0}).normalized();
    // At distance 1 a perspective view is 2 / proj(1, 1) units high, and dividing by the pixel
    // height gives the size of one pixel there.
    worldPerPixelAtOne = 2.0f / (proj(1, 1) * static_cast<float>(height));
    fallbackTime = static_cast<float>(engine.time().time);

    opaque.clear();
    blended.clear();
    blobs.clear();
    effects.clear();
    netsUsed = 0;
    engine.ForEachRoot([&](GameObject* root) { Collect(root, Mat4::Identity()); });

    // Collecting can build a rim mesh, which changes the bound vertex array, so the caches are
    // reset after the walk and before the first draw.
    boundMesh = nullptr;
    boundTexture = 0;
    frontFace = -1;
    blend = -1;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    SetBlend(false, false);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler);

    // Solid objects nearest first, so the depth test throws away the hidden parts of what follows
    // before they are shaded (the floor under the painted court, the buildings behind the board).
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.viewZ > b.viewZ; });
    // These uniforms are the same for the whole frame, so they are set once; glUseProgram must
    // come first because glUniform acts on the current program.
    const MeshProgram& p = meshProgram;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.data());
    glUniform1i(p.texture, 0);
    glUniform3f(p.lightDir, kLightDir.x, kLightDir.y, kLightDir.z);
    glUniform3f(p.lightColor, kLightColor.x, kLightColor.y, kLightColor.z);
    glUniform3f(p.ambient, kAmbient.x, kAmbient.y, kAmbient.z);
    glUniform3f(p.eye, eye.x, eye.y, eye.z);
    glUniform1f(p.twoSided, 0.0f);
    for (const DrawItem& item : opaque) DrawMeshItem(item);

    // The shadows and particles share one buffer, filled once.
    BuildSprites();
    // From here on objects are tested against the solid scene's depth but do not write their own,
    // so see-through surfaces do not cut holes in each other.
    glDepthMask(GL_FALSE);
    if (shadowIndexCount > 0) {
        glUseProgram(spriteProgram.id);
        glUniformMatrix4fv(spriteProgram.viewProj, 1, GL_FALSE, viewProj.data());
        glUniform1i(spriteProgram.shape, 0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // The negative offset pulls the blobs towards the viewer in depth, which helps the small
        // lift above the ground at a distance, where depth precision is coarser.
        glPolygonOffset(-1.0f, -2.0f);
        SetBlend(true, false);
        BindMesh(&sprites);
        sprites.DrawBound(GL_TRIANGLES, 0, shadowIndexCount);
        ++stats->drawCalls;
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
        // The see-through items set uniforms without choosing a program, so the mesh program has
        // to be current again.
        glUseProgram(p.id);
    }

    // See-through objects, farthest first.
    std::sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) { return a.viewZ < b.viewZ; });
    for (const DrawItem& item : blended) {
        if (item.kind == Kind::Net) {
            DrawNet(item);
            continue;
        }
        // Set for each item because indicators add light while the others blend by alpha, and
        // sorting by depth can mix the two.
        SetBlend(true, item.additive);
        DrawMeshItem(item);
    }

    if (particleIndexCount > 0) {
        glUseProgram(spriteProgram.id);
        glUniformMatrix4fv(spriteProgram.viewProj, 1, GL_FALSE, viewProj.data());
        glUniform1i(spriteProgram.shape, 1);
        glDisable(GL_CULL_FACE);
        // Additive blending gives the same sum in whatever order the squares come, so the
        // particles need no sorting.
        SetBlend(true, true);
        BindMesh(&sprites);
        sprites.DrawBound(GL_TRIANGLES, shadowIndexCount, particleIndexCount);
        ++stats->drawCalls;
    }

    // Leave the state as a pass that follows expects it: no depth, no culling, no blending.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Goes past SetBlend and leaves its cache out of date, which does no harm because Draw resets
    // the cache before using it again.
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    // Unbinding the sampler gives texture unit 0 back to the textures' own filter and wrap
    // settings.
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

ScenePass::ScenePass(Log& log, GlTextures& textures) : impl_(std::make_unique<Impl>(log, textures)) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
ScenePass::~ScenePass() = default;

void ScenePass::Draw(Engine& engine, int width, int height, FrameStats& stats) {
    impl_->Draw(engine, width, height, stats);
}

}  // namespace engine
