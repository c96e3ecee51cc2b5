#include "platform/physics/bullet_setup.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"

namespace engine::physics_internal {
namespace {

// Tells our shapes from any other user of the user pointer.
constexpr int kColliderShapeTag = 0x486f6f70;

void SurfaceOf(const btCollisionObjectWrapper* w, float& bounciness, float& friction) {
    const btCollisionShape* s = w->getCollisionShape();
    if (s && s->getUserIndex() == kColliderShapeTag && s->getUserPointer()) {
        const PhysicMaterial& m = static_cast<const ColliderRec*>(s->getUserPointer())->comp->material;
        bounciness = std::isfinite(m.bounciness) ? std::clamp(m.bounciness, 0.0f, 1.0f) : 0.0f;
        friction = std::isfinite(m.friction) ? std::max(m.friction, 0.0f) : 0.0f;
        return;
    }
    bounciness = w->getCollisionObject()->getRestitution();
    friction = w->getCollisionObject()->getFriction();
}

// Bullet multiplies the two restitutions (and frictions) by default; the game's rule is the average.
// For a compound body the wrapper holds the child shape that touched, so each collider of a compound
// keeps its own material.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    float e0 = 0, f0 = 0, e1 = 0, f1 = 0;
    SurfaceOf(w0, e0, f0);
    SurfaceOf(w1, e1, f1);
    cp.m_combinedRestitution = 0.5f * (e0 + e1);
    cp.m_combinedFriction = 0.5f * (f0 + f1);
    return true;
}

}  // namespace

void ConfigureSolver(btContactSolverInfo& info) {
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = 0.0f;
}

void InstallMaterialCombine() { gContactAddedCallback = &CombineMaterials; }

void MarkOurShape(btCollisionShape& shape, ColliderRec* collider) {
    shape.setUserPointer(collider);
    shape.setUserIndex(kColliderShapeTag);
}

}  // namespace engine::physics_internal
