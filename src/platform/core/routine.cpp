/*
 * Runs coroutines and delayed calls on behalf of owners identified by life tokens. Start runs a
 * routine at once up to its first wait; after that, Advance polls the waits, resumes what is
 * ready, fires due calls and finally lets the remaining waits count. Stopping and cancelling only
 * mark entries, and Sweep removes them. depth_ is above zero while routine or call code runs,
 * which holds Sweep back from freeing something still in use.
 */
#include "platform/core/routine.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {
namespace {
// Repeated subtraction of frame times can leave a tiny remainder; without this tolerance, a wait
// could last one frame too long.
constexpr double kTimeEpsilon = 1e-7;

// A missing token counts as dead, so work without an owner is neither started nor kept.
bool Dead(const TokenPtr& t) { return !t || !t->alive; }
}  // namespace

Scheduler::~Scheduler() {
    for (auto& t : tasks_)
        if (t->root) t->root.destroy();
}

// A routine awaiting another one is suspended through it, so the innermost child holds the wait
// that matters and is the one to resume.
Routine::Handle Scheduler::Leaf(Routine::Handle h) {
    while (h && h.promise().child) h = h.promise().child;
    return h;
}

void Scheduler::Start(const TokenPtr& owner, std::string name, Routine routine) {
    if (!routine.valid() || Dead(owner)) return;
    auto task = std::make_unique<Task>();
    task->owner = owner;
    task->name = std::move(name);
    task->root = routine.release();
    // The task lives on the heap, so this reference holds even if the routine starts others and
    // tasks_ reallocates.
    Task& ref = *task;
    tasks_.push_back(std::move(task));
    Resume(ref);
}

void Scheduler::Resume(Task& task) {
    Routine::Handle leaf = Leaf(task.root);
    if (!leaf || leaf.done()) return;
    // Cleared before resuming, because the body records its next wait while it runs.
    leaf.promise().wait = {};
    // Keeps Sweep from destroying the frame being executed when a routine stops itself.
    task.running = true;
    ++depth_;
    leaf.resume();
    --depth_;
    task.running = false;
    // The root is checked instead of the leaf: a finished child does not end the task.
    if (task.root.done()) Finish(task);
}

// An exception that ended the routine is logged here and goes no further, so other tasks carry on.
// The task is only marked; Sweep frees its frame.
void Scheduler::Finish(Task& task) {
    if (auto err = task.root.promise().error) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& e) {
            log_.Write(std::string("Routine ") + task.name + " failed: " + e.what());
        } catch (...) {
            log_.Write("Routine " + task.name + " failed");
        }
    }
    task.stopped = true;
}

// Stops every routine of this owner with that name. Called from inside a routine or delayed call,
// it leaves removal to a later Sweep.
void Scheduler::Stop(const LifeToken* owner, const std::string& name) {
    for (auto& t : tasks_)
        if (t->owner.get() == owner && t->name == name) t->stopped = true;
    if (depth_ == 0) Sweep();
}

// With includeCalls false, the owner's pending delayed calls still fire.
void Scheduler::StopAll(const LifeToken* owner, bool includeCalls) {
    for (auto& t : tasks_)
        if (t->owner.get() == owner) t->stopped = true;
    if (includeCalls)
        for (auto& c : calls_)
            if (c->owner.get() == owner) c->cancelled = true;
    if (depth_ == 0) Sweep();
}

bool Scheduler::IsRunning(const LifeToken* owner, const std::string& name) const {
    for (const auto& t : tasks_)
        if (t->owner.get() == owner && t->name == name && !t->stopped && !Dead(t->owner)) return true;
    return false;
}

// Never runs fn directly, even for a zero delay; that waits for Advance. With frames of 0.25, a
// delay of 0.5 set before an Advance is not reduced by that one, and fires in the second one after
// it.
void Scheduler::Invoke(const TokenPtr& owner, std::string name, double delay, std::function<void()> fn,
                       TimeMode mode) {
    if (Dead(owner)) return;
    calls_.push_back(std::make_unique<Call>(
        Call{owner, std::move(name), delay, false, mode, std::move(fn), false}));
}

// An empty name matches all of the owner's calls.
void Scheduler::CancelInvoke(const LifeToken* owner, const std::string& name) {
    for (auto& c : calls_)
        if (c->owner.get() == owner && (name.empty() || c->name == name)) c->cancelled = true;
}

bool Scheduler::IsInvoking(const LifeToken* owner, const std::string& name) const {
    for (const auto& c : calls_)
        if (!c->cancelled && c->owner.get() == owner && (name.empty() || c->name == name) && !Dead(c->owner))
            return true;
    return false;
}

void Scheduler::Advance(const Time& time) {
    auto step = [&](TimeMode m) { return m == TimeMode::Game ? time.deltaTime : time.unscaledDeltaTime; };

    // Routines: index loop, since a resumed routine may start others (they already ran to their wait).
    const size_t taskCount = tasks_.size();
    for (size_t i = 0; i < taskCount && i < tasks_.size(); ++i) {
        Task& task = *tasks_[i];
        if (task.stopped || Dead(task.owner)) continue;
        Routine::Handle leaf = Leaf(task.root);
        if (!leaf || leaf.done()) continue;
        auto& w = leaf.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case Routine::WaitKind::None:
                ready = true;
                break;
            case Routine::WaitKind::NextFrame:
                // counting is set at the end of Advance, so a wait made this frame is not
                // satisfied in the same frame.
                ready = w.counting;
                break;
            case Routine::WaitKind::Seconds:
                if (w.counting) w.remaining -= step(w.mode);
                ready = w.counting && w.remaining <= kTimeEpsilon;
                break;
            case Routine::WaitKind::Until:
                if (w.counting) {
                    try {
                        // An empty condition counts as met, and so does one that throws, which
                        // keeps the exception from leaving Advance.
                        ready = !w.until || w.until();
                    } catch (...) {
                        ready = true;
                    }
                }
                break;
        }
        if (ready) Resume(task);
    }

    // Delayed calls: a call set this frame does not count this frame's step; a zero delay runs now.
    const size_t callCount = calls_.size();
    for (size_t i = 0; i < callCount && i < calls_.size(); ++i) {
        Call& c = *calls_[i];
        if (c.cancelled || Dead(c.owner)) continue;
        if (c.counting) c.remaining -= step(c.mode);
        if (c.remaining > kTimeEpsilon) continue;
        // Marked before fn runs, so the call fires once, and fn can queue a new call under the
        // same name without it being confused with this one.
        c.cancelled = true;
        auto fn = std::move(c.fn);
        ++depth_;
        try {
            fn();
        } catch (const std::exception& e) {
            log_.Write("Delayed call " + c.name + " failed: " + e.what());
        } catch (...) {
            log_.Write("Delayed call " + c.name + " failed");
        }
        --depth_;
    }
    // Everything waiting now, set this frame or earlier, counts from the next frame on.
    for (auto& t : tasks_) {
        Routine::Handle leaf = Leaf(t->root);
        if (leaf && !leaf.done()) leaf.promise().wait.counting = true;
    }
    for (auto& c : calls_) c->counting = true;
    Sweep();
}

void Scheduler::Sweep() {
    if (depth_ > 0) return;
    std::vector<Routine::Handle> toDestroy;
    std::erase_if(tasks_, [&](const std::unique_ptr<Task>& t) {
        // A running task stays even when stopped; a later Sweep collects it.
        if (t->running) return false;
        if (t->stopped || Dead(t->owner)) {
            toDestroy.push_back(t->root);
            return true;
        }
        return false;
    });
    // Destroying a frame runs its locals' destructors, which may touch the scheduler; do it last.
    ++depth_;
    for (auto h : toDestroy)
        if (h) h.destroy();
    --depth_;
    // Comes last so that calls cancelled by those destructors are removed as well.
    std::erase_if(calls_, [](const std::unique_ptr<Call>& c) { return c->cancelled || Dead(c->owner); });
}

}  // namespace engine
