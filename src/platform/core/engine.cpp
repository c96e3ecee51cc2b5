/*
 * Owns the objects and drives them through frames, from waking components to freeing them.
 * Destruction has two stages: tokens are marked dead, which hides objects from lookups and
 * component passes, and memory goes later in FreeDead, so raw pointers held during a frame stay
 * valid until its end. Scene and prefab builders run as batches whose components wake only once
 * the whole hierarchy stands. User callbacks go through Guard, and the flags awoken_, enableSent_,
 * started_ and destroySent_ are set before the call, so a callback that throws is not repeated.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace engine {
namespace {
// Longest game time a single frame may feed the physics (a stall must not explode into many steps).
constexpr double kMaxFrameStep = 1.0 / 3.0;

// The character before the tail must be a slash unless the tail is the whole path: "B/C" matches
// "A/B/C" but not "AB/C".
bool PathEndsWith(const std::string& full, std::string_view tail) {
    if (full.size() < tail.size()) return false;
    if (full.compare(full.size() - tail.size(), tail.size(), tail) != 0) return false;
    return full.size() == tail.size() || full[full.size() - tail.size() - 1] == '/';
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(config), random_(config.seed) {}

Engine::~Engine() {
    // Objects go first (their OnDestroy may still use services), then services, newest first.
    for (GameObject* root : std::vector<GameObject*>(roots_)) {
        if (!root->alive()) continue;
        SendDestroy(root);
        MarkDead(root);
    }
    scheduler_.Sweep();
    roots_.clear();
    // Component destructors call back into the scheduler and the unstarted count, so the objects
    // are cleared here, while those members still exist.
    objects_.clear();
    components_.clear();
    hooks_.clear();
    // A type provided twice is listed twice. Its first erase, at the latest position, removes the
    // service, and the second finds nothing.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
}

void Engine::Guard(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log_.Write(std::string("Exception in ") + what + ": " + e.what());
    } catch (...) {
        log_.Write(std::string("Exception in ") + what);
    }
}

// ---- objects ----

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    // A dead parent is treated as no parent, and the new object becomes a root.
    if (parent && parent->alive()) {
        raw->transform_.parent_ = parent;
        parent->transform_.children_.push_back(raw);
    } else {
        roots_.push_back(raw);
    }
    return raw;
}

GameObject* Engine::Instantiate(const Prefab& prefab, GameObject* parent) {
    if (!prefab) return nullptr;
    // While the depth is above zero, OnComponentAttached queues components instead of waking them.
    // Nested Instantiate calls raise it further, and only the outermost one drains the queue.
    ++batchDepth_;
    GameObject* root = nullptr;
    Guard("template builder", [&] { root = prefab.build(*this); });
    --batchDepth_;
    if (root) {
        root->SetName(prefab.name);
        // Done before the queue is drained, so Awake already sees the final name and parent.
        if (parent) root->transform().SetParent(parent, false);
    }
    if (batchDepth_ == 0) {
        // The list is moved out first, because an Awake may instantiate another prefab and fill
        // pendingAwake_ again.
        auto pending = std::move(pendingAwake_);
        pendingAwake_.clear();
        for (Component* c : pending)
            if (c->alive() && c->object_->activeInHierarchy()) AwakeAndEnable(c);
    }
    return root;
}

void Engine::OnComponentAttached(Component* c) {
    components_.push_back(c->token_);
    if (batchDepth_ > 0) {
        pendingAwake_.push_back(c);
        return;
    }
    if (c->object_->activeInHierarchy()) AwakeAndEnable(c);
}

void Engine::AwakeAndEnable(Component* c) {
    if (!c->awoken_) {
        // Set before Awake runs, so a SetEnabled call inside it takes effect normally and a nested
        // activation doesn't wake the component twice.
        c->awoken_ = true;
        ++unstarted_;
        Guard("Awake", [c] { c->Awake(); });
    }
    // Everything is tested again because Awake may have destroyed or disabled the component,
    // deactivated its object, or already triggered OnEnable.
    if (c->alive() && c->enabled_ && !c->enableSent_ && c->object_->activeInHierarchy()) {
        c->enableSent_ = true;
        Guard("OnEnable", [c] { c->OnEnable(); });
    }
}

void Engine::SendDisable(Component* c) {
    if (!c->enableSent_) return;
    c->enableSent_ = false;
    Guard("OnDisable", [c] { c->OnDisable(); });
}

void Engine::ActivateSubtree(GameObject* obj) {
    // An object switched off itself keeps its whole subtree inactive, so the walk stops there.
    if (!obj->alive() || !obj->active_) return;
    // Components pending their first awake inside a batch are awoken when the batch ends.
    for (size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        if (!c->alive()) continue;
        if (batchDepth_ > 0 && !c->awoken_) continue;
        AwakeAndEnable(c);
    }
    // Iterates over a copy, since a callback may add or reparent children.
    for (GameObject* child : std::vector<GameObject*>(obj->transform_.children_)) ActivateSubtree(child);
}

void Engine::DeactivateSubtree(GameObject* obj) {
    for (size_t i = 0; i < obj->components_.size(); ++i) SendDisable(obj->components_[i].get());
    for (GameObject* child : std::vector<GameObject*>(obj->transform_.children_)) DeactivateSubtree(child);
}

void Engine::MarkDead(GameObject* obj) {
    // Without this flag FreeDead would skip its pass and the memory would stay.
    deadPending_ = true;
    obj->token_->alive = false;
    for (auto& c : obj->components_) c->token_->alive = false;
    for (GameObject* child : obj->transform_.children_) MarkDead(child);
}

void Engine::SendDestroy(GameObject* obj) {
    // Children get OnDestroy before their parent's components do.
    for (GameObject* child : std::vector<GameObject*>(obj->transform_.children_)) SendDestroy(child);
    for (size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        // An object can be reached both through its own queue entry and through its parent's; this
        // flag keeps OnDestroy to one delivery.
        if (c->destroySent_) continue;
        c->destroySent_ = true;
        // A component that never woke gets neither OnDisable nor OnDestroy, but its routines are
        // still stopped.
        if (c->awoken_) {
            SendDisable(c);
            Guard("OnDestroy", [c] { c->OnDestroy(); });
        }
        scheduler_.StopAll(c->token_.get());
    }
}

void Engine::Detach(GameObject* obj) {
    auto& list = obj->transform_.parent_ ? obj->transform_.parent_->transform_.children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), obj), list.end());
    obj->transform_.parent_ = nullptr;
}

void Engine::Destroy(GameObject* obj) {
    if (!obj || !obj->alive() || obj->destroyQueued_) return;
    obj->destroyQueued_ = true;
    destroyQueue_.push_back(obj);
    // Marks the whole subtree, so a later Destroy on a child returns early. OnDestroy follows when
    // the queue is drained, by which time alive() is already false.
    MarkDead(obj);
}

void Engine::DestroyImmediate(GameObject* obj) {
    if (!obj || obj->destroyQueued_) return;
    obj->destroyQueued_ = true;
    // Unlike the queued Destroy, the callbacks run while the object still counts as alive.
    SendDestroy(obj);
    MarkDead(obj);
    Detach(obj);
    roots_.push_back(obj);  // a dead root until freed, so FreeDead finds it
}

void Engine::Destroy(Component* c) {
    if (!c || !c->alive()) return;
    // Only the token changes now. The component stays in its object's list until FreeDead, so a
    // loop over that list isn't disturbed.
    c->token_->alive = false;
    deadPending_ = true;
    componentDestroyQueue_.push_back(c);
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
    if (!obj || !obj->alive()) return;
    // DoSceneLoad looks at keep_ on roots only, so a child must become a root for the flag to
    // count.
    if (obj->transform_.parent_) obj->transform_.SetParent(nullptr, true);
    obj->keep_ = true;
}

// ---- lookups ----

std::vector<GameObject*> Engine::Roots() const {
    std::vector<GameObject*> out;
    ForEachRoot([&](GameObject* r) { out.push_back(r); });
    return out;
}

namespace {
template <class F>
bool Walk(GameObject* obj, F& f) {
    // Returns true to carry on with the siblings; false means the visitor has what it wants and
    // the entire walk ends.
    if (!obj->alive() || !obj->activeSelf()) return true;
    if (!f(obj)) return false;
    for (GameObject* c : obj->transform().children())
        if (!Walk(c, f)) return false;
    return true;
}
}  // namespace

std::vector<GameObject*> Engine::FindAll(std::string_view nameOrPath) const {
    std::vector<GameObject*> out;
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    auto visit = [&](GameObject* o) {
        if (isPath ? PathEndsWith(o->path(), nameOrPath) : o->name() == nameOrPath) out.push_back(o);
        return true;
    };
    ForEachRoot([&](GameObject* r) { Walk(r, visit); });
    return out;
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
    GameObject* found = nullptr;
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    auto visit = [&](GameObject* o) {
        if (isPath ? PathEndsWith(o->path(), nameOrPath) : o->name() == nameOrPath) {
            found = o;
            return false;
        }
        return true;
    };
    // ForEachRoot can't be left early, so this flag turns the remaining roots into no-ops after a
    // match.
    bool searching = true;
    ForEachRoot([&](GameObject* r) {
        if (searching) searching = Walk(r, visit);
    });
    return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto visit = [&](GameObject* o) {
        if (o->tag() == tag) out.push_back(o);
        return true;
    };
    ForEachRoot([&](GameObject* r) { Walk(r, visit); });
    return out;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    return FindIf([&](GameObject* o) { return o->tag() == tag; });
}

// ---- scenes ----

void Engine::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool Engine::HasScene(std::string_view name) const { return scenes_.count(std::string(name)) > 0; }

void Engine::LoadScene(std::string name) {
    if (!HasScene(name)) {
        log_.Write("Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    // With several calls in one frame the last registered name wins; an unregistered one leaves
    // the earlier request in place.
    pendingScene_ = std::move(name);
}

void Engine::DoSceneLoad() {
    // Emptied before any callback runs, so a LoadScene made during this load stays pending for the
    // end of the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    for (GameObject* root : std::vector<GameObject*>(roots_))
        if (root->alive() && !root->keep_) Destroy(root);
    // The old scene gets its OnDestroy calls and is freed before the builder runs, so the builder
    // never meets the old scene's objects.
    DrainDestroyQueues();
    FreeDead();
    activeScene_ = name;
    auto it = scenes_.find(name);
    ++batchDepth_;
    Guard("scene builder", [&] { it->second(*this); });
    --batchDepth_;
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (Component* c : pending)
        if (c->alive() && c->object_->activeInHierarchy()) AwakeAndEnable(c);
    // The new scene's builder and awakes may have destroyed objects: they get their OnDestroy now,
    // before the frame's memory is freed.
    DrainDestroyQueues();
}

// ---- the loop ----

void Engine::AddHook(FramePhase phase, std::function<void()> fn) { hooks_.emplace_back(phase, std::move(fn)); }

void Engine::RunHooks(FramePhase phase) {
    // Indexed with a live size: a hook added for the current phase runs in this same pass. The
    // copy below is needed because growth can move the stored functions.
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].first == phase) {
            auto fn = hooks_[i].second;  // a hook may add hooks
            Guard("frame hook", fn);
        }
}

template <class F>
void Engine::ForEachComponent(F&& f) {
    // The count is fixed up front, so components attached during the pass wait for the next one.
    // Dead entries stay in place until FreeDead, which keeps the indexes steady.
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        TokenPtr token = components_[i];
        if (!token->alive || !token->ptr) continue;
        auto* c = static_cast<Component*>(token->ptr);
        if (!c->enabled_ || !c->awoken_ || !c->object_->activeInHierarchy()) continue;
        f(c);
    }
}

void Engine::RunStarts() {
    // Most frames start nothing: skip the pass over every component then.
    if (unstarted_ == 0) return;
    ForEachComponent([this](Component* c) {
        if (c->started_) return;
        c->started_ = true;
        // Counted down once per component, here or in its destructor if it was never started. A
        // woken but disabled component keeps the count above zero, so the pass goes on running
        // until it starts or is freed.
        --unstarted_;
        Guard("Start", [c] { c->Start(); });
    });
}

void Engine::NoteUnstartedGone() {
    if (unstarted_ > 0) --unstarted_;
}

// With timeScale 2, a realDt of 0.05 gives a deltaTime of 0.1: from an empty accumulator that is
// five fixed steps of 0.02, then one Update.
void Engine::Frame(double realDt) {
    time_.unscaledDeltaTime = realDt;
    time_.deltaTime = realDt * time_.timeScale;
    time_.unscaledTime += realDt;

    RunHooks(FramePhase::Poll);
    RunStarts();

    // Only the physics feed is capped; time and the Update delta still take the full scaled frame.
    // At the cap, an empty accumulator yields 16 steps of 0.02 and carries about 0.013 over.
    accumulator_ += std::min(time_.deltaTime, kMaxFrameStep);
    const double frameDelta = time_.deltaTime;
    // The tolerance absorbs rounding: a remainder a hair under 0.02 still counts as a step instead
    // of slipping to the next frame.
    while (accumulator_ + 1e-9 >= Time::kFixedStep) {
        accumulator_ -= Time::kFixedStep;
        time_.inFixedStep = true;
        // Fixed updates read the step length from deltaTime; the frame's own value is put back
        // after each step.
        time_.deltaTime = Time::kFixedStep;
        time_.fixedTime += Time::kFixedStep;
        ForEachComponent([this](Component* c) { Guard("FixedUpdate", [c] { c->FixedUpdate(); }); });
        RunHooks(FramePhase::FixedStep);
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
    // Advanced after the fixed steps, so FixedUpdate still sees the previous frame's time.
    time_.time += frameDelta;

    RunHooks(FramePhase::BeforeUpdate);
    // A second pass, so components created by the fixed steps or the click hooks get Start before
    // their first Update.
    RunStarts();
    ForEachComponent([this](Component* c) { Guard("Update", [c] { c->Update(); }); });
    scheduler_.Advance(time_);
    RunHooks(FramePhase::AfterRoutines);
    ForEachComponent([this](Component* c) { Guard("LateUpdate", [c] { c->LateUpdate(); }); });
    RunHooks(FramePhase::Render);
    EndOfFrame();
    ++time_.frameCount;
}

void Engine::EndOfFrame() {
    RunHooks(FramePhase::EndOfFrame);
    DrainDestroyQueues();
    // A scene load waits until this frame's destroys have been delivered; FreeDead then also frees
    // whatever died during the load.
    if (!pendingScene_.empty()) DoSceneLoad();
    FreeDead();
}

void Engine::DrainDestroyQueues() {
    // Destroys may queue further destroys from OnDestroy; run until quiet.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The queue is swapped for an empty one, so objects destroyed inside OnDestroy land in a
        // fresh list that the outer loop picks up.
        for (GameObject* obj : std::exchange(destroyQueue_, {})) SendDestroy(obj);
        for (Component* c : std::exchange(componentDestroyQueue_, {})) {
            if (c->destroySent_) continue;
            c->destroySent_ = true;
            if (c->awoken_) {
                SendDisable(c);
                Guard("OnDestroy", [c] { c->OnDestroy(); });
            }
            scheduler_.StopAll(c->token_.get());
        }
    }
}

void Engine::FreeDead() {
    scheduler_.Sweep();
    // Nothing died since the last pass: no object or component to free.
    if (!deadPending_) return;
    deadPending_ = false;
    // Detach dead subtrees from live parents, then free every dead object and component.
    for (auto& obj : objects_) {
        GameObject* o = obj.get();
        // Only the top of a dead subtree has a live parent and needs detaching; its dead
        // descendants are freed along with it.
        if (!o->alive() && o->transform_.parent_ && o->transform_.parent_->alive()) Detach(o);
        auto& comps = o->components_;
        if (o->alive())
            std::erase_if(comps, [](const std::unique_ptr<Component>& c) { return !c->alive(); });
    }
    // These are raw pointers, so dead roots leave the list before the objects they point to are
    // freed below.
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](GameObject* r) { return !r->alive(); }),
                 roots_.end());
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
    std::erase_if(components_, [](const TokenPtr& t) { return !t->alive || !t->ptr; });
}

// ---- application events ----

void Engine::SendApplicationPause(bool paused) {
    // Reaches only components that are awake, enabled and on an active object; the others are not
    // told later.
    ForEachComponent([&](Component* c) { Guard("OnApplicationPause", [&] { c->OnApplicationPause(paused); }); });
}
void Engine::SendApplicationFocus(bool focused) {
    ForEachComponent([&](Component* c) { Guard("OnApplicationFocus", [&] { c->OnApplicationFocus(focused); }); });
}
void Engine::SendApplicationQuit() {
    ForEachComponent([this](Component* c) { Guard("OnApplicationQuit", [c] { c->OnApplicationQuit(); }); });
}

}  // namespace engine
