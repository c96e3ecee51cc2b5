// The engine context: the scene graph, the scenes, the frame loop, time, the log, random streams, the
// routine scheduler, and a registry of services (store, web, audio, input, ...). One object; nothing
// in the engine is a hidden global.
//
// Frame order: poll (input, web) -> fixed steps while the accumulator holds 0.02 s of game time (fixed
// updates, then the physics hooks) -> before-update hooks (UI clicks) -> starts, updates -> routines and delayed calls -> after-update
// hooks (tweens) -> late updates -> render hooks -> deferred destroys and the scene load.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace engine {

using SceneBuilder = std::function<void(Engine&)>;

// A template (prefab): a builder that creates one root object, named after the template.
struct Prefab {
    std::string name;
    std::function<GameObject*(Engine&)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// Where a hook runs in the frame. BeforeUpdate comes after the fixed steps, just before the updates:
// pointer clicks are delivered there, so a handler that loads a scene or leaves a word for another
// scene acts in the update phase, as a component's Update would.
enum class FramePhase { Poll, FixedStep, BeforeUpdate, AfterRoutines, Render, EndOfFrame };

struct EngineConfig {
    uint64_t seed = 1;
    bool headless = true;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Objects.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
    void Destroy(GameObject* obj);           // at the end of the frame; dead at once
    void DestroyImmediate(GameObject* obj);  // detached and dead at once; memory freed at frame end
    void Destroy(Component* c);
    void DontDestroyOnLoad(GameObject* obj);

    // Lookups; they never crash and return null when nothing matches. Only active objects are found.
    // A name with "/" matches the end of an object's full path at a "/" boundary.
    GameObject* Find(std::string_view nameOrPath) const;
    std::vector<GameObject*> FindAll(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const;
    // Roots in hierarchy order: the loaded scene's, then the kept ones.
    std::vector<GameObject*> Roots() const;
    // The same roots in the same order without building a list (the renderer walks them every
    // frame). f must not create or destroy objects.
    template <class F>
    void ForEachRoot(F&& f) const;
    // The first active object, depth first in hierarchy order, for which pred holds; null if none.
    template <class F>
    GameObject* FindIf(F&& pred) const;

    // Scenes.
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    void LoadScene(std::string name);  // at the end of the frame
    const std::string& activeScene() const { return activeScene_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }

    // The loop.
    void Frame(double realDt);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void AddHook(FramePhase phase, std::function<void()> fn);

    // Application events, delivered to every active component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    Log& log() { return log_; }
    RandomStreams& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    bool headless() const { return config_.headless; }

    // Services, by type. Provide() replaces an earlier one of the same type.
    template <class T>
    T* Provide(std::unique_ptr<T> service) {
        T* raw = service.get();
        services_[std::type_index(typeid(T))] = std::shared_ptr<void>(std::move(service));
        serviceOrder_.push_back(std::type_index(typeid(T)));
        return raw;
    }
    template <class T>
    T* Get() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Runs fn and logs instead of letting an exception escape into the loop.
    void Guard(const char* what, const std::function<void()>& fn);

    size_t objectCount() const { return objects_.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void OnComponentAttached(Component* c);
    void ActivateSubtree(GameObject* obj);
    void DeactivateSubtree(GameObject* obj);
    void AwakeAndEnable(Component* c);
    void SendDisable(Component* c);
    void SendDestroy(GameObject* obj);
    void MarkDead(GameObject* obj);
    void Detach(GameObject* obj);
    void RunStarts();
    void NoteUnstartedGone();
    void EndOfFrame();
    void DrainDestroyQueues();
    void DoSceneLoad();
    void FreeDead();
    template <class F>
    void ForEachComponent(F&& f);
    void RunHooks(FramePhase phase);

    EngineConfig config_;
    Log log_;
    Time time_;
    RandomStreams random_;
    Scheduler scheduler_{log_};
    double accumulator_ = 0;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<TokenPtr> components_;  // creation order
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<Component*> pendingAwake_;
    int batchDepth_ = 0;
    size_t unstarted_ = 0;      // components awoken and not yet started
    bool deadPending_ = false;  // something died since the last FreeDead

    std::unordered_map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;

    std::vector<std::pair<FramePhase, std::function<void()>>> hooks_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::type_index> serviceOrder_;
};

template <class F>
void Engine::ForEachRoot(F&& f) const {
    for (GameObject* r : roots_)
        if (r->alive() && !r->keep_) f(r);
    for (GameObject* r : roots_)
        if (r->alive() && r->keep_) f(r);
}

namespace detail {
template <class F>
GameObject* FindInSubtree(GameObject* obj, F& pred) {
    if (!obj->alive() || !obj->activeSelf()) return nullptr;
    if (pred(obj)) return obj;
    for (GameObject* c : obj->transform().children())
        if (GameObject* found = FindInSubtree(c, pred)) return found;
    return nullptr;
}
}  // namespace detail

template <class F>
GameObject* Engine::FindIf(F&& pred) const {
    GameObject* found = nullptr;
    ForEachRoot([&](GameObject* r) {
        if (!found) found = detail::FindInSubtree(r, pred);
    });
    return found;
}

template <class T>
T* Engine::FindObjectOfType() const {
    T* found = nullptr;
    ForEachRoot([&](GameObject* root) {
        if (!found && root->activeInHierarchy()) found = root->GetComponentInChildren<T>();
    });
    return found;
}

}  // namespace engine
