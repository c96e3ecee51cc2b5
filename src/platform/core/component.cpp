/*
 * Ties a component's life to a shared token and forwards its enabling, routines and delayed calls
 * to the engine that owns its object. The token is the identity the scheduler knows the component
 * by, so starting hands over the shared token while stopping and querying pass its raw pointer.
 * SetEnabled shares enableSent_ with the engine's own activation code, which keeps OnEnable and
 * OnDisable paired.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace engine {

Component::Component() : token_(std::make_shared<LifeToken>()) { token_->ptr = this; }

// The token can outlive the component, because others hold shared references to it. Clearing alive
// and ptr tells those holders that nothing is left to call.
Component::~Component() {
    token_->alive = false;
    if (object_) {
        object_->engine().scheduler().StopAll(token_.get());
        if (awoken_ && !started_) object_->engine().NoteUnstartedGone();
    }
    token_->ptr = nullptr;
}

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The new flag is kept even when no callback can run yet; AwakeAndEnable reads it once the
    // object is active.
    if (!object_ || !alive() || !object_->activeInHierarchy() || !awoken_) return;
    Engine& e = engine();
    if (on && !enableSent_) {
        // Set before the callback, so a SetEnabled(false) made inside OnEnable still sends its
        // matching OnDisable.
        enableSent_ = true;
        e.Guard("OnEnable", [this] { OnEnable(); });
    } else if (!on && enableSent_) {
        enableSent_ = false;
        e.Guard("OnDisable", [this] { OnDisable(); });
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && alive() && object_ && object_->activeInHierarchy();
}

void Component::StartCoroutine(Routine routine, std::string name) {
    engine().scheduler().Start(token_, std::move(name), std::move(routine));
}
void Component::StopCoroutine(const std::string& name) { engine().scheduler().Stop(token_.get(), name); }
void Component::StopAllCoroutines() { engine().scheduler().StopAll(token_.get(), false); }
bool Component::IsRunning(const std::string& name) const {
    return engine().scheduler().IsRunning(token_.get(), name);
}
void Component::Invoke(std::string name, double delay, std::function<void()> fn, TimeMode mode) {
    engine().scheduler().Invoke(token_, std::move(name), delay, std::move(fn), mode);
}
void Component::CancelInvoke(const std::string& name) { engine().scheduler().CancelInvoke(token_.get(), name); }
bool Component::IsInvoking(const std::string& name) const {
    return engine().scheduler().IsInvoking(token_.get(), name);
}

}  // namespace engine
