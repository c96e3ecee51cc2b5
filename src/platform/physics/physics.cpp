/*
 * Forwards the public physics calls to the World it owns and ties stepping to the engine's
 * fixed-step phase. The World holds the state; this layer adds a check of new gravity and a guard
 * that stops the hook once the object is gone.
 */
#include "platform/physics/physics.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace engine {

Physics::Physics(Engine& engine, PhysicsSettings settings)
    : world_(std::make_unique<physics_internal::World>(engine, settings)) {
    // The hook captures a raw this and may outlive the object, so it must lock the guard before it
    // touches anything.
    std::weak_ptr<bool> guard = hookGuard_;
    engine.AddHook(FramePhase::FixedStep, [this, guard] {
        if (guard.lock()) Step();
    });
}

Physics::~Physics() {
    // Expires the hook's weak pointer first; DetachAll then nulls the components' pointers into
    // the World before it is freed.
    hookGuard_.reset();
    world_->DetachAll();
}

Vec3 Physics::gravity() const { return world_->gravity(); }
void Physics::SetGravity(Vec3 gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
        world_->engine().log().Write("Physics: SetGravity with a non-finite value; gravity unchanged");
        return;
    }
    world_->SetGravity(gravity);
}

void Physics::Step() { world_->Step(); }
int64_t Physics::stepCount() const { return world_->stepCount(); }

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) { world_->IgnoreCollision(a, b, ignore); }
bool Physics::IsIgnoringCollision(const Collider* a, const Collider* b) const { return world_->IsIgnoring(a, b); }
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    world_->IgnoreLayerCollision(layerA, layerB, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) const { return world_->LayersIgnored(layerA, layerB); }

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, bool hitTriggers) {
    return world_->Raycast(origin, direction, maxDistance, hit, hitTriggers);
}

int Physics::worldObjectCount() const { return world_->worldObjectCount(); }
Engine& Physics::engine() const { return world_->engine(); }

}  // namespace engine
