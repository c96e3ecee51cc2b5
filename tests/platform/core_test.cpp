/*
 * Runs a real engine frame by frame and checks what components can count on: callback order, fixed
 * steps, scene loads, lookups, destruction, transforms, coroutines and delayed calls. Probe
 * components write their callbacks into a list owned by the fixture, and the tests compare that
 * list after a chosen number of frames. Frames last 1/60 s, so waits and fixed steps turn into
 * exact frame counts. Time scale is set to zero in places to tell game time from real time.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/core/engine.h"

using namespace engine;

namespace {

// Records every callback it gets, in order, into a shared list.
class Probe : public Component {
    HOOPS_COMPONENT(Probe)
public:
    // Keeps only the pointer; the list must outlive the component, since OnDestroy still writes to
    // it.
    explicit Probe(std::vector<std::string>* out) : out_(out) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Updates are counted, not noted, so the last entry in the list stays the latest lifecycle
    // event however many frames run.
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    int updates = 0;
    int fixedUpdates = 0;

private:
    // Entries look like "A:Awake", which lets several objects share one list and still be told
    // apart.
    void Note(const char* what) { out_->push_back(gameObject()->name() + ":" + what); }
    std::vector<std::string>* out_;
};

struct EngineTest : ::testing::Test {
    EngineTest() { eng.log().SetQuiet(true); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(1.0 / 60.0);
    }
    std::vector<std::string> calls;  // declared first: the engine's teardown still writes to it
    Engine eng;
};

// On an active object Awake and OnEnable run inside AddComponent, while Start waits for the next
// frame and comes before the first Update.
TEST_F(EngineTest, CallbackOrderAndDeferredDestroy) {
    GameObject* a = eng.CreateObject("A");
    Probe* p = a->AddComponent<Probe>(&calls);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:Awake", "A:OnEnable"}));
    // A handle that notices destruction, unlike the raw pointer p, which must not be used after
    // the object is gone.
    Ref<Probe> handle = p;
    Frames(1);
    EXPECT_EQ(calls.back(), "A:Start");
    EXPECT_EQ(p->updates, 1);
    eng.Destroy(a);
    EXPECT_FALSE(handle);  // dead at once
    EXPECT_EQ(eng.Find("A"), nullptr);
    EXPECT_EQ(calls.back(), "A:Start");  // OnDestroy comes at the end of the frame
    Frames(1);
    EXPECT_EQ(calls.back(), "A:OnDestroy");
    EXPECT_EQ(eng.objectCount(), 0u);
}

TEST_F(EngineTest, FixedStepsFollowTimeScale) {
    Probe* p = eng.CreateObject("A")->AddComponent<Probe>(&calls);
    Frames(60);  // one second of real time: 50 steps of 0.02 s
    EXPECT_EQ(p->fixedUpdates, 50);
    eng.time().timeScale = 0;
    Frames(60);
    // At time scale 0 no fixed step runs, yet Update is still called each frame: 60 + 60 = 120.
    EXPECT_EQ(p->fixedUpdates, 50);
    EXPECT_EQ(p->updates, 120);
}

TEST_F(EngineTest, SceneLoadKeepsKeptObjectsAndAwakesAfterBuild) {
    eng.RegisterScene("One", [&](Engine& e) {
        GameObject* a = e.CreateObject("A");
        a->AddComponent<Probe>(&calls);
        e.CreateObject("B");  // built after A's component: A's Awake still sees B
    });
    eng.RegisterScene("Two", [](Engine& e) { e.CreateObject("C"); });
    GameObject* keep = eng.CreateObject("Keep");
    // Takes the object out of the scene's lifetime, so it must still be found after both loads
    // below.
    eng.DontDestroyOnLoad(keep);
    eng.LoadScene("One");
    // LoadScene only files a request. The active scene stays empty until the next frame carries it
    // out.
    EXPECT_EQ(eng.activeScene(), "");
    Frames(1);
    EXPECT_EQ(eng.activeScene(), "One");
    ASSERT_NE(eng.Find("B"), nullptr);
    eng.LoadScene("Two");
    Frames(1);
    EXPECT_EQ(eng.Find("A"), nullptr);
    EXPECT_NE(eng.Find("C"), nullptr);
    EXPECT_NE(eng.Find("Keep"), nullptr);
    // The probe on A hears of its destruction when scene Two replaces scene One. Scene Two has no
    // probe, so this is the last entry.
    EXPECT_EQ(calls.back(), "A:OnDestroy");
}

TEST_F(EngineTest, LookupsByPathAndTag) {
    GameObject* canvas = eng.CreateObject("Canvas");
    GameObject* body = eng.CreateObject("Body", canvas);
    GameObject* btn = eng.CreateObject("MenuBtn", body);
    btn->SetTag("Button");
    EXPECT_EQ(canvas->transform().Find("Body/MenuBtn"), btn);
    // An engine-wide Find accepts the tail of a path, so the leading Canvas can be left out,
    // whereas a transform's Find starts at its own children.
    EXPECT_EQ(eng.Find("Body/MenuBtn"), btn);
    EXPECT_EQ(eng.Find("ody/MenuBtn"), nullptr);  // only at a "/" boundary
    EXPECT_EQ(eng.FindWithTag("Button"), btn);
    // Only the parent is switched off, but that hides the button from the engine-wide search as
    // well.
    body->SetActive(false);
    EXPECT_EQ(eng.Find("MenuBtn"), nullptr);
    EXPECT_EQ(canvas->transform().Find("Body/MenuBtn"), btn);  // child paths see inactive objects
    EXPECT_EQ(canvas->transform().Find("Nope/MenuBtn"), nullptr);
}

TEST_F(EngineTest, ActivationSendsEnableDisableAndDefersAwake) {
    GameObject* a = eng.CreateObject("A");
    a->SetActive(false);
    a->AddComponent<Probe>(&calls);
    // A component added to an inactive object stays silent until the object is first activated;
    // then Awake comes before OnEnable.
    EXPECT_TRUE(calls.empty());
    a->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:Awake", "A:OnEnable"}));
    a->SetActive(false);
    EXPECT_EQ(calls.back(), "A:OnDisable");
}

// The object is removed while its own Update is still on the call stack, so the engine has to
// finish that call and its loop over components without touching what is gone. The child goes with
// its parent.
TEST_F(EngineTest, DestroyImmediateFromOwnCallbackIsSafe) {
    struct SelfDestroy : Component {
        HOOPS_COMPONENT(SelfDestroy)
        void Update() override { engine().DestroyImmediate(gameObject()); }
    };
    GameObject* a = eng.CreateObject("A");
    a->AddComponent<SelfDestroy>();
    eng.CreateObject("Child", a);
    Frames(1);
    EXPECT_EQ(eng.Find("A"), nullptr);
    EXPECT_EQ(eng.Find("Child"), nullptr);
    EXPECT_EQ(eng.objectCount(), 0u);
}

TEST_F(EngineTest, ExceptionInCallbackIsLoggedNotThrown) {
    struct Thrower : Component {
        HOOPS_COMPONENT(Thrower)
        void Update() override { throw std::runtime_error("boom"); }
    };
    eng.CreateObject("A")->AddComponent<Thrower>();
    // Two frames, because the second shows that the engine keeps running after a callback has
    // thrown.
    EXPECT_NO_THROW(Frames(2));
    EXPECT_TRUE(eng.log().Contains("boom"));
}

TEST_F(EngineTest, TransformHierarchy) {
    GameObject* p = eng.CreateObject("P");
    p->transform().localPosition = {1, 2, 3};
    p->transform().localScale = {2, 2, 2};
    p->transform().localRotation = Quat::AngleAxis(90, {0, 1, 0});
    GameObject* c = eng.CreateObject("C", p);
    c->transform().localPosition = {1, 0, 0};
    // Scale, then rotation, then translation: (1,0,0) doubles to (2,0,0), a quarter turn about Y
    // makes it (0,0,-2), and adding (1,2,3) gives (1,2,1).
    Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    EXPECT_NEAR(w.z, 1, 1e-5);
    // Setting a world position has to undo the parent's translation, rotation and scale to find
    // the local one; reading it back tests both directions.
    c->transform().SetPosition({5, 5, 5});
    Vec3 back = c->transform().position();
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.z, 5, 1e-4);
    // With true the object keeps its world position, so once it has no parent its local position
    // is that same 5.
    c->transform().SetParent(nullptr, true);
    EXPECT_NEAR(c->transform().localPosition.x, 5, 1e-4);
}

}  // namespace

namespace {

// Its routine leaves a mark after each kind of wait. The shared pointer is taken by value, so the
// coroutine frame owns a copy and the use count shows whether that frame still exists.
struct Waiter : engine::Component {
    HOOPS_COMPONENT(Waiter)
    engine::Routine Run(std::shared_ptr<int> value, std::vector<std::string>* out) {
        out->push_back("start");
        co_await engine::Wait(0.5);
        out->push_back("waited");
        // The predicate gets a raw pointer so that it adds no reference of its own; the frame's
        // copy keeps the integer alive while it waits.
        int* raw = value.get();
        co_await engine::WaitUntil([raw] { return *raw > 0; });
        out->push_back("until");
        // Waits for the nested routine to finish, so "child" is always noted before "after child".
        co_await Child(out);
        out->push_back("after child");
    }
    engine::Routine Child(std::vector<std::string>* out) {
        co_await engine::WaitRealtime(0.1);
        out->push_back("child");
    }
};

TEST_F(EngineTest, RoutinesWaitInGameAndRealTimeAndDieWithTheirOwner) {
    auto value = std::make_shared<int>(0);
    GameObject* obj = eng.CreateObject("W");
    auto* w = obj->AddComponent<Waiter>();
    w->StartCoroutine(w->Run(value, &calls), "Run");
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));  // runs to its first wait at once
    eng.time().timeScale = 0;
    Frames(60);
    EXPECT_EQ(calls.size(), 1u);  // game time stands still
    eng.time().timeScale = 1;
    // Half a second is 30 frames of 1/60 s: after 29 the routine still waits, and the next one
    // releases it.
    Frames(29);
    EXPECT_EQ(calls.size(), 1u);
    Frames(1);
    EXPECT_EQ(calls.back(), "waited");
    *value = 1;
    Frames(1);
    EXPECT_EQ(calls.back(), "until");
    eng.time().timeScale = 0;  // real-time waits go on at time scale 0
    // The child's 0.1 s of real time is six frames, after which the parent resumes in the same
    // frame.
    Frames(6);
    EXPECT_EQ(calls.back(), "after child");
    // Back to one owner: a routine that runs to its end frees its frame, and its name no longer
    // counts as running.
    EXPECT_EQ(value.use_count(), 1);
    EXPECT_FALSE(w->IsRunning("Run"));

    // Started again so that it can be cut off in its first wait; destroying the owner must free a
    // suspended frame too.
    w->StartCoroutine(w->Run(value, &calls), "Run");
    EXPECT_TRUE(w->IsRunning("Run"));
    eng.Destroy(obj);
    Frames(1);
    EXPECT_EQ(eng.scheduler().routineCount(), 0u);
    EXPECT_EQ(value.use_count(), 1);  // the frame and its copy of the value are gone
}

TEST_F(EngineTest, DelayedCallsByName) {
    GameObject* obj = eng.CreateObject("W");
    auto* w = obj->AddComponent<Waiter>();
    int game = 0, real = 0;
    w->Invoke("Game", 1.0, [&] { ++game; });
    w->Invoke("Real", 1.0, [&] { ++real; }, engine::TimeMode::Real);
    // Adds 100 so that a cancelled call that still fired could not be mistaken for the expected
    // single one.
    w->Invoke("Cancelled", 0.1, [&] { game += 100; });
    w->CancelInvoke("Cancelled");
    EXPECT_TRUE(w->IsInvoking("Game"));
    eng.time().timeScale = 0;
    // One frame more than a second, so rounding in the sum of sixty 1/60 s steps can't leave a
    // call just short of due. Only the real-time call fires while game time stands still.
    Frames(61);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    eng.time().timeScale = 1;
    Frames(61);
    EXPECT_EQ(game, 1);
    EXPECT_FALSE(w->IsInvoking("Game"));
    w->Invoke("Late", 0.5, [&] { ++game; });
    eng.Destroy(obj);
    // The call was due after about 30 frames. Its owner is destroyed first, so the count stays at
    // 1.
    Frames(60);
    EXPECT_EQ(game, 1);
}

}  // namespace

namespace {

// Destroys requested while a scene loads (by the old scene's OnDestroy, the new scene's builder or its
// awakes) are carried out in that frame like any other, and freed memory is never touched again.
TEST_F(EngineTest, DestroysDuringASceneLoadAreCarriedOut) {
    struct SelfDestroyOnAwake : Component {
        HOOPS_COMPONENT(SelfDestroyOnAwake)
        void Awake() override { engine().Destroy(gameObject()); }
    };
    // Sits in the old scene and destroys an object that would otherwise survive the load, at the
    // moment the load tears that scene down.
    struct DestroysKeptOnDestroy : Component {
        HOOPS_COMPONENT(DestroysKeptOnDestroy)
        void OnDestroy() override { engine().Destroy(engine().Find("Kept")); }
    };
    GameObject* kept = eng.CreateObject("Kept");
    kept->AddComponent<Probe>(&calls);
    eng.DontDestroyOnLoad(kept);
    eng.CreateObject("Old")->AddComponent<DestroysKeptOnDestroy>();
    eng.RegisterScene("New", [&](Engine& e) {
        e.CreateObject("Gone")->AddComponent<SelfDestroyOnAwake>();
        GameObject* b = e.CreateObject("Built");
        b->AddComponent<Probe>(&calls);
        e.Destroy(b);
    });
    eng.LoadScene("New");
    Frames(3);
    EXPECT_EQ(eng.activeScene(), "New");
    // Four objects, four ways out: Old goes with its scene, Kept through Old's OnDestroy, Gone
    // through its own Awake, and Built by the builder.
    EXPECT_EQ(eng.objectCount(), 0u);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Kept:OnDestroy"), calls.end());
    // Destroyed by its builder before it ever woke: it gets neither Awake nor OnDestroy.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Built:", 0) == 0; }), 0);
}

}  // namespace
