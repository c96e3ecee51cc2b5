// Timed routines as C++20 coroutines, and delayed calls by name.
//
//   Routine Blink(Ref<Image> img) {          // parameters by value
//       while (img) { co_await Wait(0.25); img->enabled = !img->enabled; }
//   }
//   owner->StartCoroutine(Blink(image), "Blink");
//
// A started routine runs to its first wait at once. Each frame, after the updates, the scheduler
// resumes the routines whose wait is over. Game-time waits stand still at time scale 0; real-time
// waits go on. A routine belongs to an owner (a component) and dies with it.
//
// Rules that keep this memory-safe (each was caught under ASan): parameters by value, never a capturing
// lambda as a coroutine, never destroy a routine while it runs (stopping marks it, the scheduler frees it
// later), owners stop their routines when destroyed, and no temporary with a destructor that matters
// inside a co_await expression (g++ 12 may destroy it twice; see WaitUntil).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/handle.h"

namespace engine {

class Log;
struct Time;

enum class TimeMode { Game, Real };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Seconds, NextFrame, Until };
    struct WaitState {
        WaitKind kind = WaitKind::None;
        TimeMode mode = TimeMode::Game;
        double remaining = 0;
        // False until the end of the scheduler pass of the frame the wait was set in: a wait never
        // counts the step of the frame it started in.
        bool counting = false;
        std::function<bool()> until;
    };

    struct promise_type {
        WaitState wait;
        Handle parent;
        Handle child;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                auto parent = h.promise().parent;
                if (parent) {
                    parent.promise().child = nullptr;
                    return parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    Handle release() {
        auto h = h_;
        h_ = nullptr;
        return h;
    }

    // Awaiting another routine: it starts at once and the awaiting one resumes when it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(Handle parent) {
            child.promise().parent = parent;
            parent.promise().child = child;
            child.resume();
            if (child.done()) {
                parent.promise().child = nullptr;
                return false;
            }
            return true;
        }
        void await_resume() {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{h_}; }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = nullptr;
    }
    Handle h_;
};

struct WaitAwaiter {
    Routine::WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time (stands still at time scale 0).
inline WaitAwaiter Wait(double seconds) {
    return {{Routine::WaitKind::Seconds, TimeMode::Game, seconds, false, {}}};
}
// Waits `seconds` of real time, whatever the time scale.
inline WaitAwaiter WaitRealtime(double seconds) {
    return {{Routine::WaitKind::Seconds, TimeMode::Real, seconds, false, {}}};
}
inline WaitAwaiter NextFrame() { return {{Routine::WaitKind::NextFrame, TimeMode::Game, 0, false, {}}}; }
// Checked once a frame, from the next frame on.
//
// The predicate must be trivially destructible: capture pointers and numbers, not shared_ptr or
// strings (the routine's own frame keeps those alive). g++ 12 destroys a lambda temporary of a
// co_await expression twice; with a shared_ptr capture that is one release too many and a freed
// object (caught under ASan). The constraint turns that into a compile error.
template <class F>
    requires std::is_trivially_destructible_v<std::decay_t<F>> && std::is_invocable_r_v<bool, F&>
inline WaitAwaiter WaitUntil(F&& predicate) {
    return {{Routine::WaitKind::Until, TimeMode::Game, 0, false, std::function<bool()>(std::forward<F>(predicate))}};
}

// Runs routines and delayed calls for their owners.
class Scheduler {
public:
    explicit Scheduler(Log& log) : log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a routine owned by `owner` (a life token); runs it to its first wait at once.
    void Start(const TokenPtr& owner, std::string name, Routine routine);
    void Stop(const LifeToken* owner, const std::string& name);
    void StopAll(const LifeToken* owner, bool includeCalls = true);
    bool IsRunning(const LifeToken* owner, const std::string& name) const;

    void Invoke(const TokenPtr& owner, std::string name, double delay, std::function<void()> fn, TimeMode mode);
    void CancelInvoke(const LifeToken* owner, const std::string& name);
    bool IsInvoking(const LifeToken* owner, const std::string& name) const;

    // One pass per frame: advances waits by the frame's game and real steps.
    void Advance(const Time& time);
    // Frees stopped routines and those of dead owners. Never called from inside a routine.
    void Sweep();

    size_t routineCount() const { return tasks_.size(); }

private:
    struct Task {
        TokenPtr owner;
        std::string name;
        Routine::Handle root;
        bool stopped = false;
        bool running = false;
    };
    struct Call {
        TokenPtr owner;
        std::string name;
        double remaining;
        bool counting;  // as WaitState::counting
        TimeMode mode;
        std::function<void()> fn;
        bool cancelled = false;
    };
    static Routine::Handle Leaf(Routine::Handle h);
    void Resume(Task& task);
    void Finish(Task& task);

    Log& log_;
    std::vector<std::unique_ptr<Task>> tasks_;
    std::vector<std::unique_ptr<Call>> calls_;
    int depth_ = 0;  // > 0 while a routine or call runs: destruction is deferred then
};

}  // namespace engine
