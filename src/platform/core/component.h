// The base of every component. Components override the callbacks they need; the engine calls them on
// the main thread, never with an exception escaping (a throwing callback is logged and skipped).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
struct Collision;  // physics contact, defined by the physics service
class Collider;    // physics collider component

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The component's type name as `print tree` shows it.
    virtual const char* TypeName() const = 0;

    GameObject* gameObject() const { return object_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool alive() const { return token_->alive; }

    template <class T>
    T* GetComponent() const;

    // Routines and delayed calls owned by this component; they die with it.
    void StartCoroutine(Routine routine, std::string name = {});
    void StopCoroutine(const std::string& name);
    void StopAllCoroutines();
    bool IsRunning(const std::string& name) const;
    void Invoke(std::string name, double delay, std::function<void()> fn, TimeMode mode = TimeMode::Game);
    void CancelInvoke(const std::string& name = {});
    bool IsInvoking(const std::string& name = {}) const;

    const TokenPtr& lifeToken() const { return token_; }

    // Callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class GameObject;
    GameObject* object_ = nullptr;
    TokenPtr token_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableSent_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroySent_ = false;
};

// Declares the type name of a component class.
#define HOOPS_COMPONENT(Name) \
public:                        \
    static constexpr const char* StaticTypeName() { return #Name; } \
    const char* TypeName() const override { return #Name; }

}  // namespace engine

// Component::GetComponent needs the full GameObject; every user of a component gets it this way.
#include "platform/core/game_object.h"
