/*
 * Runs the game's tweens: each one is a shared TweenState that the service owns and a Tween handle
 * sees weakly. The builders turn a target and an end value into two closures, begin, which reads
 * the start, and apply, which writes the value for a given progress. New states wait in a separate
 * list until the next Advance, which the engine's AfterRoutines hook calls each frame. Advance
 * steps every state that has not ended, then removes the ended ones. Killing or completing only
 * marks a state as ended, so code that walks the lists has to check that flag.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_space.h"

namespace engine {

// Everything one tween needs; owned by the service, seen weakly by handles.
struct TweenState {
    Engine* engine = nullptr;
    // Life token of the target. Step and KillState test it before they run the closures, which may
    // hold a raw pointer to that target.
    TokenPtr owner;
    // Optional; runs once, when the delay is over, with the relative flag as its argument.
    std::function<void(bool)> begin;
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    std::string id;
    // Seconds for one loop, not for the whole tween. Add keeps it finite and not negative.
    double duration = 0;
    // Counts down until the tween starts. Step lets it fall below zero to learn how far the frame
    // ran past the delay.
    double delayLeft = 0;
    double elapsed = 0;  // time into the current loop
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;       // -1 = forever
    int loop = 0;        // index of the current loop
    bool realtime = false;
    bool relative = false;
    bool started = false;
    // Final once set: the setters, Kill and Advance all skip an ended state, and Advance drops it
    // at the end of its pass.
    bool ended = false;
};

namespace {

// Frame steps are sums of fractions like 1/60 that do not add up exactly in binary; a loop that is
// within this of its duration counts as done, so 60 frames of 1/60 s finish a 1 s tween on frame 60.
constexpr double kTimeEpsilon = 1e-6;

bool OwnerAlive(const TweenState& s) { return s.owner && s.owner->alive && s.owner->ptr; }

// Progress at loop `loop`, `t` of the way through it.
float Progress(const TweenState& s, int loop, float t) {
    switch (s.loopType) {
        case LoopType::Restart:
            return Evaluate(s.ease, t);
        case LoopType::Yoyo:
            // A backward loop retraces the forward one in reverse time.
            return (loop % 2 == 1) ? Evaluate(s.ease, 1.0f - t) : Evaluate(s.ease, t);
        case LoopType::Incremental:
            // Whole loops are added to the progress, so each loop goes on from the end of the last
            // one. From 0 to 10 with a linear ease, halfway through loop index 2, the progress is
            // 2.5 and the value 25.
            return static_cast<float>(loop) + Evaluate(s.ease, t);
    }
    return Evaluate(s.ease, t);
}

// The exact progress at the end of a loop, without going through the ease. Loop indexes start at
// 0, so a Yoyo tween of 2 loops ends on index 1 with progress 0, back at its start value.
float EndProgress(const TweenState& s, int loop) {
    switch (s.loopType) {
        case LoopType::Restart:
            return 1.0f;
        case LoopType::Yoyo:
            return (loop % 2 == 1) ? 0.0f : 1.0f;
        case LoopType::Incremental:
            return static_cast<float>(loop) + 1.0f;
    }
    return 1.0f;
}

// A negative loop count means forever, so no loop is the last one.
bool IsLastLoop(const TweenState& s) { return s.loops >= 0 && s.loop + 1 >= s.loops; }

// The start value is read here and not when the tween is built, so a delayed tween starts from
// wherever its target is by then.
void Begin(TweenState& s) {
    s.started = true;
    if (s.begin) s.begin(s.relative);
}

// Ends the tween and runs its completion callback (finite tweens only). The callback is moved out
// first, so it runs once even if it kills or rebuilds tweens.
void Complete(TweenState& s) {
    // Set before the callback runs, so a Kill of this tween from inside the callback returns at
    // once.
    s.ended = true;
    // An endless tween gets here only through Kill with complete set, and even then its callback
    // does not run.
    if (s.loops < 0 || !s.onComplete) return;
    auto fn = std::move(s.onComplete);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    s.onComplete = nullptr;
    s.engine->Guard("tween OnComplete", fn);
}

// Ends a tween early. Without `complete`, or when the target is gone, it stops with no last value
// and no callback. Otherwise it jumps to the final value and completes, skipping any delay that is
// left.
void KillState(TweenState& s, bool complete) {
    if (s.ended) return;
    if (!complete || !OwnerAlive(s)) {
        s.ended = true;
        return;
    }
    // A tween still in its delay has not read its start value, which apply needs for the final
    // value too.
    if (!s.started) Begin(s);
    // An endless tween has no last loop, so it finishes the current one. A finite one jumps to its
    // last loop: with 4 Yoyo loops that is index 3, which ends at the start value.
    int last = s.loops < 0 ? s.loop : s.loops - 1;
    s.apply(EndProgress(s, last));
    Complete(s);
}

// Moves one tween on by dt seconds: the target check comes first, then the delay, then the loops.
// A tween writes one value per step at most, even when the step crosses several loops.
void Step(TweenState& s, double dt) {
    if (!OwnerAlive(s)) {
        s.ended = true;  // dies with its target, silently
        return;
    }
    if (!s.started) {
        s.delayLeft -= dt;
        if (s.delayLeft > kTimeEpsilon) return;
        // With 0.1 s of delay left and a step of 0.25 s, delayLeft becomes -0.15 and the tween
        // starts 0.15 s in. With no delay this gives back the whole dt.
        dt = std::max(0.0, -s.delayLeft);  // the rest of this step already counts
        Begin(s);
    }
    // Handled apart because the code below divides by the duration, and its loop would never end
    // for an endless tween of zero length.
    if (s.duration <= 0) {
        // Each loop takes no time: a finite tween ends now; an infinite one shows its end once a frame.
        if (s.loops < 0) {
            s.apply(EndProgress(s, s.loop));
            return;
        }
        // Jumps to the last loop so that Yoyo and Incremental end where the full run would have:
        // two Yoyo loops finish at the start value.
        s.loop = std::max(0, s.loops - 1);
        s.apply(EndProgress(s, s.loop));
        Complete(s);
        return;
    }
    s.elapsed += dt;
    // A long frame may cover several loops. With a duration of 1 s and 3.5 s elapsed, an endless
    // tween moves on three loops and keeps 0.5 s. A finite one stops at its last loop and drops
    // the time left over.
    while (s.elapsed + kTimeEpsilon >= s.duration) {
        if (IsLastLoop(s)) {
            s.apply(EndProgress(s, s.loop));
            Complete(s);
            return;
        }
        // The tolerance can end a loop slightly before its full duration, which would leave a tiny
        // negative remainder; max turns it into 0.
        s.elapsed = std::max(0.0, s.elapsed - s.duration);
        ++s.loop;
    }
    s.apply(Progress(s, s.loop, static_cast<float>(s.elapsed / s.duration)));
}

// Interpolation that lands exactly on the end at p = 1 (a + (b - a) * 1 may miss b by a rounding step).
float Interp(float a, float b, float p) { return p == 1.0f ? b : a + (b - a) * p; }
Vec2 Interp(Vec2 a, Vec2 b, float p) { return p == 1.0f ? b : a + (b - a) * p; }
Vec3 Interp(Vec3 a, Vec3 b, float p) { return p == 1.0f ? b : a + (b - a) * p; }
Color Interp(Color a, Color b, float p) { return p == 1.0f ? b : Lerp(a, b, p); }

// One name for all value types, so that AddValue can work out a relative end for each of them.
float Sum(float a, float b) { return a + b; }
Vec2 Sum(Vec2 a, Vec2 b) { return a + b; }
Vec3 Sum(Vec3 a, Vec3 b) { return a + b; }
// Alpha is added as well, and the sums are not clamped here.
Color Sum(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

// Blends two rotations along the arc between them and returns the given ends unchanged at exactly
// 0 and 1. t may lie outside that range, as back and elastic curves produce; the turn then goes
// past the ends.
Quat Slerp(Quat a, Quat b, float t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) {  // the shortest way round
        // A quaternion and its negation are the same rotation, so flipping b changes the path and
        // not the destination.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1.0f - t, wb = t;
    // For nearly equal rotations sin(theta) is close to 0 and rounding could push d above 1, where
    // acos gives NaN. The plain linear weights are used there, and the normalisation below
    // corrects the length.
    if (d < 0.9995f) {
        float theta = std::acos(d), s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    Quat q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return n > 1e-9f ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : b;
}

}  // namespace

// ---- the handle ----

Tween Tween::SetEase(Ease ease) const {
    // Like the other setters, this does nothing once the tween has ended or its state is gone, and
    // returns the handle so that calls can be chained. A change of ease in mid-run applies from
    // the next step.
    if (auto s = state_.lock(); s && !s->ended) s->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    // Refused after the start, as the delay is then used up. A negative or NaN delay becomes 0.
    if (auto s = state_.lock(); s && !s->ended && !s->started) s->delayLeft = std::max(0.0f, seconds);
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    if (auto s = state_.lock(); s && !s->ended) {
        // Any negative count means forever and 0 is raised to 1, so the stored count is either -1
        // or at least 1.
        s->loops = count < 0 ? -1 : std::max(1, count);
        s->loopType = type;
    }
    return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
    // Replaces an earlier callback; only one is kept.
    if (auto s = state_.lock(); s && !s->ended) s->onComplete = std::move(fn);
    return *this;
}

Tween Tween::SetRealtime(bool realtime) const {
    // Read afresh at each step, so it can be switched in mid-run and also decides which clock the
    // delay follows.
    if (auto s = state_.lock(); s && !s->ended) s->realtime = realtime;
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    // Refused after the start, because begin has already used the flag to fix the end value.
    if (auto s = state_.lock(); s && !s->ended && !s->started) s->relative = relative;
    return *this;
}

Tween Tween::SetId(std::string id) const {
    if (auto s = state_.lock(); s && !s->ended) s->id = std::move(id);
    return *this;
}

void Tween::Kill(bool complete) const {
    // The locked pointer keeps the state alive while the final apply and the completion callback
    // run.
    if (auto s = state_.lock()) KillState(*s, complete);
}

// True during the delay too, and false as soon as the target dies, even before the next step marks
// the tween as ended.
bool Tween::active() const {
    auto s = state_.lock();
    return s && !s->ended && OwnerAlive(*s);
}

bool Tween::started() const {
    auto s = state_.lock();
    return s && !s->ended && s->started;
}

// ---- the service ----

struct Tweens::Impl {
    explicit Impl(Engine& e) : engine(e) {}
    Engine& engine;
    // Changed only by Advance.
    std::vector<std::shared_ptr<TweenState>> running;
    std::vector<std::shared_ptr<TweenState>> added;  // built since the last pass

    template <class F>
    void ForEach(F&& f) {
        // Copies: a completion callback run from f may add tweens.
        for (auto& s : std::vector(running)) f(*s);
        for (auto& s : std::vector(added)) f(*s);
    }

    // Every builder ends up here. A missing or dead target gives a log line and an empty handle,
    // on which the setters and Kill do nothing.
    Tween Add(const TokenPtr& owner, std::function<void(bool)> begin, std::function<void(float)> apply,
              float duration) {
        if (!owner || !owner->alive || !owner->ptr) {
            engine.log().Write("Tween not started: its target is missing or already destroyed");
            return {};
        }
        auto s = std::make_shared<TweenState>();
        s->engine = &engine;
        s->owner = owner;
        s->begin = std::move(begin);
        s->apply = std::move(apply);
        // A NaN or infinite duration becomes 0, so the tween jumps to its end on its first step
        // after the delay.
        s->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
        // Never put straight into `running`, because a callback may build a tween while Advance is
        // walking that list.
        added.push_back(s);
        return Tween(s);
    }

    // Builds a tween from a getter and a setter. The getter is called once, at the start; after
    // that each step writes an interpolated value without reading the current one, so changes made
    // elsewhere are overwritten.
    template <class T>
    Tween AddValue(const TokenPtr& owner, std::function<T()> get, std::function<void(T)> set, T end,
                   float duration) {
        if (!get || !set) {
            engine.log().Write("Tween not started: missing getter or setter");
            return {};
        }
        // Shared by the two closures: begin fills it and apply reads it. Until begin has run it
        // holds no usable range.
        auto range = std::make_shared<std::pair<T, T>>();
        auto begin = [get = std::move(get), range, end](bool relative) {
            range->first = get();
            // With a start of 3 and an `end` of 2, a relative tween runs from 3 to 5, an absolute
            // one from 3 to 2.
            range->second = relative ? Sum(range->first, end) : end;
        };
        auto apply = [set = std::move(set), range](float p) { set(Interp(range->first, range->second, p)); };
        return Add(owner, std::move(begin), std::move(apply), duration);
    }

    // One pass over the tweens. Those built by callbacks during the pass wait in `added` and take
    // their first step in the next one.
    void Advance(double gameDelta, double realDelta) {
        for (auto& s : added) running.push_back(std::move(s));
        added.clear();
        // Index loop: callbacks may add tweens (to `added`) but never touch `running`.
        for (size_t i = 0; i < running.size(); ++i) {
            std::shared_ptr<TweenState> s = running[i];
            if (s->ended) continue;
            Step(*s, s->realtime ? realDelta : gameDelta);
        }
        // Removal waits until the loop is over, so the indexes stay valid while tweens end.
        std::erase_if(running, [](const std::shared_ptr<TweenState>& s) { return s->ended; });
    }
};

Tweens::Tweens(Engine& engine) : impl_(std::make_shared<Impl>(engine)) {
    // The hook holds the service's data weakly, so once the service is destroyed the hook finds
    // nothing to advance and does nothing.
    std::weak_ptr<Impl> weak = impl_;
    Engine* eng = &engine;
    engine.AddHook(FramePhase::AfterRoutines, [weak, eng] {
        if (auto impl = weak.lock()) impl->Advance(eng->time().deltaTime, eng->time().unscaledDeltaTime);
    });
}

Tweens::~Tweens() = default;

void Tweens::Advance(double gameDelta, double realDelta) { impl_->Advance(gameDelta, realDelta); }

Tween Tweens::Custom(const TokenPtr& owner, std::function<void(bool)> begin, std::function<void(float)> apply,
                     float duration) {
    // Step calls apply without testing it, so an empty one is turned away here. An empty begin is
    // fine.
    if (!apply) {
        impl_->engine.log().Write("Tween not started: missing apply function");
        return {};
    }
    return impl_->Add(owner, std::move(begin), std::move(apply), duration);
}

// This and the three overloads below differ only in the value type.
Tween Tweens::To(const TokenPtr& owner, std::function<float()> get, std::function<void(float)> set, float end,
                 float duration) {
    return impl_->AddValue<float>(owner, std::move(get), std::move(set), end, duration);
}
Tween Tweens::To(const TokenPtr& owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end,
                 float duration) {
    return impl_->AddValue<Vec2>(owner, std::move(get), std::move(set), end, duration);
}
Tween Tweens::To(const TokenPtr& owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                 float duration) {
    return impl_->AddValue<Vec3>(owner, std::move(get), std::move(set), end, duration);
}
Tween Tweens::To(const TokenPtr& owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
                 float duration) {
    return impl_->AddValue<Color>(owner, std::move(get), std::move(set), end, duration);
}

namespace {
// The token of a live target, or null; the builders' closures only run while that token is alive.
TokenPtr TokenOf(GameObject* target) { return target && target->alive() ? target->lifeToken() : nullptr; }
}  // namespace

// The closures keep the raw pointer, and the token from TokenOf guards it. A null or dead target
// gives a null token, which Add rejects.
Tween Tweens::Move(GameObject* target, Vec3 worldEnd, float duration) {
    return To(
        TokenOf(target), [target] { return target->transform().position(); },
        [target](Vec3 v) { target->transform().SetPosition(v); }, worldEnd, duration);
}

Tween Tweens::MoveY(GameObject* target, float worldY, float duration) {
    // A UI object is laid out by its anchoredPosition, not its Transform: its world height is its
    // pivot's height on the screen in pixels (the world units of a screen-space canvas), moved by
    // shifting the anchored position in the parent's units.
    if (target && target->GetComponent<RectTransform>()) {
        return To(
            TokenOf(target), [target] { return UiSpaceOf(target).origin.y; },
            [target](float y) {
                // Looked up on each step, so if the component is removed in mid-run the tween
                // stops moving the object without failing.
                auto* rt = target->GetComponent<RectTransform>();
                if (!rt) return;
                const float ownScale = target->transform().localScale.y;
                // Dividing the object's total scale by its own leaves the parent's. With a total
                // of 3 and an own scale of 1.5 the parent's is 2, so a rise of 10 pixels adds 5 to
                // the anchored position.
                const float parentScale = ownScale != 0 ? UiSpaceOf(target).scale.y / ownScale : 0.0f;
                // Skips the step when the parent scale is practically zero, which would make the
                // division blow up. The negated test also catches NaN.
                if (!(std::fabs(parentScale) > 1e-9f)) return;
                // Adds the distance still missing from the current height, so each step corrects
                // for movement of the parent or the layout.
                rt->anchoredPosition.y += (y - UiSpaceOf(target).origin.y) / parentScale;
            },
            worldY, duration);
    }
    return To(
        TokenOf(target), [target] { return target->transform().position().y; },
        [target](float y) {
            // The position is read again on each step and only y is replaced, so x and z stay free
            // for other code or another tween.
            Vec3 p = target->transform().position();
            p.y = y;
            target->transform().SetPosition(p);
        },
        worldY, duration);
}

Tween Tweens::LocalMove(GameObject* target, Vec3 localEnd, float duration) {
    return To(
        TokenOf(target), [target] { return target->transform().localPosition; },
        [target](Vec3 v) { target->transform().localPosition = v; }, localEnd, duration);
}

Tween Tweens::Scale(GameObject* target, Vec3 localScaleEnd, float duration) {
    return To(
        TokenOf(target), [target] { return target->transform().localScale; },
        [target](Vec3 v) { target->transform().localScale = v; }, localScaleEnd, duration);
}

Tween Tweens::Scale(GameObject* target, float uniformEnd, float duration) {
    return Scale(target, Vec3{uniformEnd, uniformEnd, uniformEnd}, duration);
}

// Each mode supplies its own begin and apply, because rotations need more than the plain value
// interpolation of To. An unknown mode would leave apply empty, and Custom rejects that.
Tween Tweens::LocalRotate(GameObject* target, Vec3 eulerEnd, float duration, RotateMode mode) {
    struct Range {
        Quat startRot, endRot;
        Vec3 startEuler;
    };
    auto r = std::make_shared<Range>();
    std::function<void(bool)> begin;
    std::function<void(float)> apply;
    switch (mode) {
        // Takes the shortest way to the end rotation: from 0 to 270 degrees on one axis it turns
        // 90 degrees backwards.
        case RotateMode::Fast:
            begin = [target, r, eulerEnd](bool relative) {
                r->startRot = target->transform().localRotation;
                r->startEuler = target->transform().localEulerAngles();
                r->endRot = Quat::Euler(relative ? r->startEuler + eulerEnd : eulerEnd);
            };
            apply = [target, r](float p) { target->transform().localRotation = Slerp(r->startRot, r->endRot, p); };
            break;
        case RotateMode::FastBeyond360:
            // Angle by angle, so -360 on z turns once round instead of collapsing to "no change".
            begin = [target, r](bool) { r->startEuler = target->transform().localEulerAngles(); };
            // The angles are always added to the start, whatever the relative flag says. From 30
            // on z with an end of -360, half progress gives -150.
            apply = [target, r, eulerEnd](float p) {
                target->transform().localRotation = Quat::Euler(r->startEuler + eulerEnd * p);
            };
            break;
        case RotateMode::LocalAxisAdd:
            begin = [target, r](bool) { r->startRot = target->transform().localRotation; };
            // The part turn is built from the scaled angles and multiplied onto the right of the
            // start rotation, which is read once; the steps therefore do not pile up rounding
            // errors.
            apply = [target, r, eulerEnd](float p) {
                target->transform().localRotation = r->startRot * Quat::Euler(eulerEnd * p);
            };
            break;
    }
    return Custom(TokenOf(target), std::move(begin), std::move(apply), duration);
}

void Tweens::Kill(GameObject* target, bool complete) {
    if (!target) return;
    KillOwner(target->lifeToken(), complete);
}

void Tweens::KillOwner(const TokenPtr& owner, bool complete) {
    if (!owner) return;
    impl_->ForEach([&](TweenState& s) {
        // Compares the token itself, so only tweens built on this very token match.
        if (s.owner == owner) KillState(s, complete);
    });
}

void Tweens::KillId(std::string_view id, bool complete) {
    // Tweens without an id hold an empty one, so an empty argument would otherwise match all of
    // them.
    if (id.empty()) return;
    impl_->ForEach([&](TweenState& s) {
        if (s.id == id) KillState(s, complete);
    });
}

// Looks in both lists, so a tween counts from the moment it is built, including its delay.
bool Tweens::IsTweening(const GameObject* target) const {
    if (!target) return false;
    const TokenPtr& token = target->lifeToken();
    auto live = [&](const std::shared_ptr<TweenState>& s) { return !s->ended && OwnerAlive(*s) && s->owner == token; };
    return std::any_of(impl_->running.begin(), impl_->running.end(), live) ||
           std::any_of(impl_->added.begin(), impl_->added.end(), live);
}

size_t Tweens::activeCount() const {
    // Ended tweens, and those whose target has died, can stay in the lists until the next pass, so
    // the list sizes alone would count too many.
    auto live = [](const std::shared_ptr<TweenState>& s) { return !s->ended && OwnerAlive(*s); };
    return static_cast<size_t>(std::count_if(impl_->running.begin(), impl_->running.end(), live) +
                               std::count_if(impl_->added.begin(), impl_->added.end(), live));
}

}  // namespace engine
