// Bullet settings shared by the physics service and the bare reference world of the benchmark, so
// that the two run the same physics. Physics sources only (includes Bullet).
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::physics_internal {

struct ColliderRec;

// Split impulse on and used for every penetration (see physics.h for the measurements).
void ConfigureSolver(btContactSolverInfo& info);

// Installs Bullet's contact-added callback (a process-wide hook; installing it again is harmless).
// For objects flagged CF_CUSTOM_MATERIAL_CALLBACK it sets each new or refreshed contact point's
// restitution and friction to the average of the two surfaces: the colliders' PhysicMaterial for
// shapes marked by MarkOurShape, else the collision objects' own restitution and friction.
void InstallMaterialCombine();

// Marks a shape as a collider's, so that the material callback reads that collider's material.
void MarkOurShape(btCollisionShape& shape, ColliderRec* collider);

}  // namespace engine::physics_internal
