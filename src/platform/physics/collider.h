// Colliders: the shapes the physics sees. A collider belongs to the nearest Rigidbody on its object or
// above it; all the colliders of one body form one compound shape that moves with it. A collider with
// no rigid body above it is static: it stays where its object stands (moving the object moves it).
//
// Rules:
// - isTrigger: the collider never pushes nor is pushed; it reports OnTriggerEnter when another
//   collider starts to overlap it (both sides hear of it, each with the other collider).
// - Contacts report OnCollisionEnter to the components of both objects (the collider's object and, if
//   it is another one, its rigid body's object). Collision::other is the other side's rigid body
//   object when it has one, else the other collider's object; Collision::otherTag is that object's
//   tag. So a rim built of many static pieces must tag every piece "Rim".
// - An enter fires when a pair of colliders starts to touch: at a collision sub-step where the pair
//   touches and did not at the sub-step before. Touching means a contact point at a distance <= 0, or
//   one the solver pushed on (a bounce resolved just before the surfaces meet). A pair keeps touching
//   while a point stays within 1 cm, and across a gap of up to two sub-steps (Bullet drops a compound
//   child's contacts for a sub-step now and then), so a ball rolling on the floor reports one enter.
// - The fields are read at the start of every physics step; changing the size, centre or trigger
//   flag rebuilds the shape then. The material is read at every new contact point.
// - Sizes are scaled by the object's world scale (a sphere by its largest axis). Moving a child
//   collider relative to its body, or re-parenting it, takes effect when the collider or the body is
//   re-enabled.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physic_material.h"

namespace engine {

class Physics;
class Rigidbody;
namespace physics_internal {
struct Access;
struct ColliderRec;
}  // namespace physics_internal

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center;               // offset of the shape in the object's own frame
    PhysicMaterial material;

    // The body this collider is part of, or null for a static collider (or one out of the world).
    Rigidbody* attachedRigidbody() const;
    // Whether the collider is in a physics world now (registered; it enters Bullet's world at the
    // next step).
    bool inWorld() const;

    enum class ShapeKind { Sphere, Box };
    virtual ShapeKind shapeKind() const = 0;
    // Sphere: (radius, radius, radius); box: the full size.
    virtual Vec3 shapeSize() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct physics_internal::Access;
    void Leave();

    Physics* physics_ = nullptr;
    physics_internal::ColliderRec* rec_ = nullptr;
    bool warnedNoPhysics_ = false;
};

class SphereCollider final : public Collider {
    HOOPS_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
    ShapeKind shapeKind() const override { return ShapeKind::Sphere; }
    Vec3 shapeSize() const override { return {radius, radius, radius}; }
};

class BoxCollider final : public Collider {
    HOOPS_COMPONENT(BoxCollider)
public:
    Vec3 size = Vec3::one();
    ShapeKind shapeKind() const override { return ShapeKind::Box; }
    Vec3 shapeSize() const override { return size; }
};

}  // namespace engine
