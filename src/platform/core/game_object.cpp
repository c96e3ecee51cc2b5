/*
 * World pose, active state and paths are worked out on demand by walking parent_ links, with
 * nothing cached, so a change to an ancestor shows in the next read. Parentless objects use the
 * engine's roots_ as their sibling list, which lets the ordering code treat roots and children
 * alike. SetParent and SetActive both compare activeInHierarchy before and after the edit, and the
 * engine hears of it only when that effective state flips. Attach hands each new component to the
 * object and then reports it to the engine.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace engine {

// ---- Transform ----

GameObject* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Returns 0 when the object is missing from its list, so 0 does not prove that it comes first.
int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->transform_.children_ : owner_->engine().roots_;
    auto it = std::find(list.begin(), list.end(), owner_);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->transform_.children_ : owner_->engine().roots_;
    auto it = std::find(list.begin(), list.end(), owner_);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts positions after the object has been taken out. From [A, B, C, D], moving A
    // to 2 gives [B, C, A, D]; moving it to 99 clamps to 3 and puts it last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, owner_);
}

void Transform::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == owner_) return;
    for (GameObject* p = parent; p; p = p->transform_.parent_)
        if (p == owner_) return;  // would make a cycle
    // The world pose runs through parent_, so it has to be read before the link changes; the
    // active state is captured here for the same reason.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    Engine& eng = owner_->engine();
    eng.Detach(owner_);
    parent_ = parent;
    if (parent) {
        parent->transform_.children_.push_back(owner_);
    } else {
        eng.roots_.push_back(owner_);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Local scale is the old world scale divided by the new parent's: 2 under a parent of 4
        // becomes 0.5. A parent axis of zero yields 0 instead of dividing by it.
        Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3::one();
        localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    bool nowActive = owner_->activeInHierarchy();
    if (!wasActive && nowActive) eng.ActivateSubtree(owner_);
    if (wasActive && !nowActive) eng.DeactivateSubtree(owner_);
}

// The object's own rotation and scale play no part here; only its ancestors move its origin.
Vec3 Transform::position() const { return parent_ ? parent_->transform_.TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vec3 world) {
    localPosition = parent_ ? parent_->transform_.InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const { return parent_ ? parent_->transform_.rotation() * localRotation : localRotation; }

void Transform::SetRotation(Quat world) {
    localRotation = parent_ ? parent_->transform_.rotation().inverse() * world : world;
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->transform_.lossyScale().scaled(localScale) : localScale;
}

// Scales, rotates and then translates at this level before handing the result up. With no
// rotation, scale 2 and position x = 1, local x = 3 becomes 7 in the parent's space.
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = localRotation * local.scaled(localScale) + localPosition;
    return parent_ ? parent_->transform_.TransformPoint(p) : p;
}

// Undoes TransformPoint from the root downwards, so the recursion comes first and each level
// reverses translation, rotation and scale in that order. An axis scaled to zero can't be inverted
// and gives 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->transform_.InverseTransformPoint(world) : world;
    p = localRotation.inverse() * (p - localPosition);
    return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0,
            localScale.z != 0 ? p.z / localScale.z : 0};
}

// Takes the first living match at each level in sibling order and never backtracks: with two
// children named "Body", only the first is searched for "MenuBtn". An empty path or a trailing
// slash gives null.
GameObject* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        GameObject* next = nullptr;
        for (GameObject* c : at->children_)
            if (c->alive() && c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        if (slash == std::string_view::npos) return next;
        at = &next->transform_;
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

// ---- GameObject ----

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), token_(std::make_shared<LifeToken>()) {
    token_->ptr = this;
    transform_.owner_ = this;
}

// Handles share the token and can outlast the object, so it is emptied here for them to read null.
GameObject::~GameObject() {
    token_->alive = false;
    token_->ptr = nullptr;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->transform_.parent_)
        if (!o->active_ || !o->alive()) return false;
    return true;
}

// Only the root's flag counts; keep_ on a child has no effect while it has a parent.
bool GameObject::kept() const {
    const GameObject* o = this;
    while (o->transform_.parent_) o = o->transform_.parent_;
    return o->keep_;
}

void GameObject::SetActive(bool on) {
    if (active_ == on || !alive()) return;
    // Under an inactive parent the flag still changes, but both readings are false and the engine
    // is not called.
    bool wasActive = activeInHierarchy();
    active_ = on;
    bool nowActive = activeInHierarchy();
    if (!wasActive && nowActive) engine_->ActivateSubtree(this);
    if (wasActive && !nowActive) engine_->DeactivateSubtree(this);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = transform_.parent_; o; o = o->transform_.parent_) p = o->name_ + "/" + p;
    return p;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointer and the list entry must be in place before the engine is told, so that code
    // reacting to the attachment can reach the object and its components.
    raw->object_ = this;
    components_.push_back(std::move(c));
    engine_->OnComponentAttached(raw);
    return raw;
}

void GameObject::CollectChildren(std::vector<GameObject*>& out, bool includeInactive) const {
    for (GameObject* c : transform_.children_) {
        // Skipping a child prunes its whole subtree. Only the child's own flag is tested, so the
        // caller has to account for inactive objects at or above the starting point.
        if (!c->alive() || (!includeInactive && !c->activeSelf())) continue;
        out.push_back(c);
        c->CollectChildren(out, includeInactive);
    }
}

}  // namespace engine
