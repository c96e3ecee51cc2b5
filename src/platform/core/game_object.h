// Objects of the scene graph: a name, a tag, an active flag, a transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {

class GameObject;

// Position, rotation and scale relative to the parent, and the ordered children.
class Transform {
public:
    // The three local values may be written directly, because world values are recomputed from
    // them on every read.
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale = Vec3::one();

    GameObject* gameObject() const { return owner_; }
    GameObject* parent() const { return parent_; }
    // In sibling order. The pointers do not own the children, and the reference follows later
    // changes, so reparenting or reordering while iterating over it invalidates the iteration.
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // With worldPositionStays false the local values are kept as they are, so the object generally
    // shifts in the world. A parent that is the object itself or one of its descendants is
    // ignored.
    void SetParent(GameObject* parent, bool worldPositionStays = true);

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 localEulerAngles() const { return localRotation.eulerAngles(); }
    // The angles are stored as a quaternion, so they may read back as another triple for the same
    // rotation: x = -30 returns as 330, and (100, 0, 0) as about (80, 180, 180).
    void SetLocalEulerAngles(Vec3 deg) { localRotation = Quat::Euler(deg); }
    Vec3 lossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // The world direction of the local z axis; scale does not affect it.
    Vec3 forward() const { return rotation() * Vec3::forward(); }

    // A child path under this object: "Body/MenuBtn". Inactive children are found too.
    GameObject* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class Engine;
    // Set once by the GameObject constructor, which holds this transform by value.
    GameObject* owner_ = nullptr;
    // Null for a root. It has to agree with the list holding the object: the parent's children_,
    // or the engine's roots_ when null.
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
};

// Owns its components and its transform, while the alive flag lives in a token shared with
// handles. Destruction and freeing are separate moments, so an object can still be in memory with
// alive() false.
class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    // The transform and the life token both store this object's address, which a copy or move
    // would leave pointing at the wrong object.
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    // Free-form layer index for the renderer and physics (UI, court, ...).
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return *engine_; }

    // The object's own switch, which can be true while an inactive ancestor keeps
    // activeInHierarchy false.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);
    bool alive() const { return token_->alive; }
    bool kept() const;
    // The full path from the root: "Canvas/SafeArea/Header".
    std::string path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // May hold components that are already dead; the lookups below skip those, and code reading
    // this list has to do the same.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    const TokenPtr& lifeToken() const { return token_; }

private:
    friend class Engine;
    friend class Transform;
    Component* Attach(std::unique_ptr<Component> c);
    void CollectChildren(std::vector<GameObject*>& out, bool includeInactive) const;

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool keep_ = false;         // survives scene loads (set on roots)
    bool destroyQueued_ = false;
    Transform transform_;
    // In order of attachment, which decides which component GetComponent finds first.
    std::vector<std::unique_ptr<Component>> components_;
    TokenPtr token_;
};

using ObjectRef = Ref<GameObject>;

// T's constructor finishes before Attach sets object_, so it cannot rely on its GameObject yet.
// The returned pointer is not owning.
template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

// The dynamic_cast also matches classes derived from T, so asking for a base type returns the
// first living component of that family.
template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (c->alive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// Searches depth first, this object before its children. Unless inactive ones are included, an
// inactive object ends the search of its whole branch.
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (GameObject* child : transform_.children())
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    // The list starts with this object because CollectChildren adds only descendants.
    std::vector<GameObject*> all{const_cast<GameObject*>(this)};
    CollectChildren(all, includeInactive);
    std::vector<T*> out;
    for (GameObject* o : all) {
        // CollectChildren looks at each child's own flag only; this test also covers this object
        // and the ancestors above it. If a parent is off, the result is empty.
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (const auto& c : o->components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

// Defined here because it needs the full GameObject type. Returns null while the component is not
// attached.
template <class T>
T* Component::GetComponent() const {
    return object_ ? object_->GetComponent<T>() : nullptr;
}

}  // namespace engine
