/*
 * Registers a collider with the engine's Physics service when it is enabled, and takes it out
 * again when it is disabled, destroyed or deleted.
 */
#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace engine {

using physics_internal::Access;

Collider::~Collider() { Leave(); }

void Collider::OnEnable() {
    Physics* p = engine().Get<Physics>();
    if (!p) {
        if (!warnedNoPhysics_) {
            warnedNoPhysics_ = true;
            engine().log().Write(std::string(TypeName()) + " on '" + gameObject()->name() +
                                 "': no Physics service; it collides with nothing");
        }
        return;
    }
    Access::Of(*p).Register(*p, *this);
}

void Collider::OnDisable() { Leave(); }
void Collider::OnDestroy() { Leave(); }

// Several ends of life lead here, so a second call must find nothing to do: both pointers are null
// after the first, and stay null if no Physics was found.
void Collider::Leave() {
    if (physics_ && rec_) Access::Of(*physics_).Unregister(*this);
    physics_ = nullptr;
    rec_ = nullptr;
}

Rigidbody* Collider::attachedRigidbody() const { return rec_ && rec_->body ? rec_->body->comp : nullptr; }

bool Collider::inWorld() const { return rec_ != nullptr; }

}  // namespace engine
