// Tweens: one value animated from a start to an end over a duration with an ease, advanced once per
// frame after the routines.
//
//   auto* tweens = engine.Provide<Tweens>(std::make_unique<Tweens>(engine));
//   tweens->Move(ball, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   tweens->LocalRotate(spinner, {0, 0, -360}, 0.75f, RotateMode::FastBeyond360)
//       .SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
//
// Rules the game relies on:
// - The start value is read from the target when the tween starts, that is after its delay, not when it
//   is built. So a tween queued behind a delay picks up wherever an earlier tween left the target.
// - A tween built before a frame's tween pass is advanced in that pass; one built inside the pass (from
//   an OnComplete) waits for the next frame.
// - Game-time tweens step by the frame's game step (standing still at time scale 0); real-time tweens
//   step by the real step.
// - Every tween holds its owner's life token. Once the owner is dead the tween is dropped silently: no
//   more writes to the target, no callback.
// - Options are meant to be set in the statement that builds the tween. A delay or relative flag set
//   after the tween has started has no effect.
// - The ease defaults to OutQuad, as in the common phone tween libraries.
//
// Adding a kind of tween (a UI module's anchored position, an image's alpha, ...): call To() with a
// getter and a setter of the property when it is a float, Vec2, Vec3 or Color; pass the life token of
// the object that owns the property (its GameObject's token, so Kill(GameObject*) reaches it). For
// anything else, call Custom() with a begin function that reads the start (and resolves a relative end)
// and an apply function that writes the value for a progress p (0 = start, 1 = end; outside [0, 1] for
// overshooting eases and incremental loops).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace engine {

class Engine;
class GameObject;
struct TweenState;

// How loops follow one another. Restart jumps back to the start; Yoyo plays every second loop
// backwards; Incremental starts each loop where the previous one ended (the end moves on by the range).
enum class LoopType { Restart, Yoyo, Incremental };

// How LocalRotate reads its Euler angles.
// - Fast: an orientation to reach by the shortest way (at most 180 degrees about any axis).
// - FastBeyond360: an amount to turn, added to the start angles and interpolated angle by angle, so a
//   -360 on z is one full turn from wherever the object stands (the spinner's use). Always relative.
// - LocalAxisAdd: an amount to turn about the object's own axes, added to its start rotation.
//   Always relative.
enum class RotateMode { Fast, FastBeyond360, LocalAxisAdd };

// A weak handle to one tween. Copies refer to the same tween. Every call on a handle whose tween has
// ended (completed, killed, or dropped with its target) does nothing.
class Tween {
public:
    Tween() = default;

    // Fluent options; each returns a copy of this handle.
    Tween SetEase(Ease ease) const;
    Tween SetDelay(float seconds) const;
    // count: how many times the tween plays (1 = once; -1 = forever, 0 is taken as 1).
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // Called once when the last loop ends, or on Kill(true). Never for an infinite tween, never after
    // Kill(false), never once the target is dead. Exceptions it throws are logged, not propagated.
    Tween OnComplete(std::function<void()> fn) const;
    // Real time ignores the time scale (a pause menu animating at time scale 0).
    Tween SetRealtime(bool realtime = true) const;
    // The end is start + the given value.
    Tween SetRelative(bool relative = true) const;
    Tween SetId(std::string id) const;

    // Ends the tween. complete=true first jumps to the end value (where the last loop ends; for an
    // infinite tween, the end of the current loop) and calls OnComplete.
    void Kill(bool complete = false) const;

    bool active() const;       // not yet ended
    bool started() const;      // past its delay
    explicit operator bool() const { return active(); }

private:
    friend class Tweens;
    explicit Tween(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}
    std::weak_ptr<TweenState> state_;
};

// The tween service. Provide one to the engine; its constructor hooks the per-frame pass. If it is
// replaced or destroyed, the hook turns into a no-op.
class Tweens {
public:
    explicit Tweens(Engine& engine);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Builders on objects. A null or dead target gives an empty handle.
    Tween Move(GameObject* target, Vec3 worldEnd, float duration);
    Tween MoveY(GameObject* target, float worldY, float duration);  // leaves x and z to others
    Tween LocalMove(GameObject* target, Vec3 localEnd, float duration);
    Tween Scale(GameObject* target, Vec3 localScaleEnd, float duration);
    Tween Scale(GameObject* target, float uniformEnd, float duration);
    Tween LocalRotate(GameObject* target, Vec3 eulerEnd, float duration, RotateMode mode = RotateMode::Fast);

    // Builders on any property, for other modules. owner: the life token the tween dies with (a null
    // token gives an empty handle). get is called once, when the tween starts; set every frame.
    Tween To(const TokenPtr& owner, std::function<float()> get, std::function<void(float)> set, float end,
             float duration);
    Tween To(const TokenPtr& owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end,
             float duration);
    Tween To(const TokenPtr& owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
             float duration);
    Tween To(const TokenPtr& owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
             float duration);
    // The primitive all builders use. begin(relative) runs when the tween starts and reads the start;
    // apply(p) writes the value at progress p.
    Tween Custom(const TokenPtr& owner, std::function<void(bool relative)> begin,
                 std::function<void(float p)> apply, float duration);

    // Kill every tween of a target (built on its object), of an owner token, or with an id (an empty
    // id matches nothing).
    void Kill(GameObject* target, bool complete = false);
    void KillOwner(const TokenPtr& owner, bool complete = false);
    void KillId(std::string_view id, bool complete = false);

    bool IsTweening(const GameObject* target) const;
    size_t activeCount() const;

    // One pass over every tween; the frame hook calls it with the frame's steps.
    void Advance(double gameDelta, double realDelta);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace engine
