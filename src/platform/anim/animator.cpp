/*
 * Keeps a list of states and a clock for the current one. Play looks a state up and Enter starts
 * it; Advance, called by Update, moves the clock and passes from an ended state to its follow-up.
 * The current state is held by name and looked up each time, so adding or replacing states cannot
 * leave a dangling pointer.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace engine {
namespace {
// Follow-up states a single frame may run through: zero-length states that lead to one another
// would otherwise loop for ever inside one Advance.
constexpr int kMaxFollowUpsPerFrame = 16;
}  // namespace

void Animator::AddState(AnimatorState state) {
    if (!std::isfinite(state.length) || state.length < 0) {
        if (gameObject())
            engine().log().Write("Animator " + gameObject()->path() + ": state '" + state.name +
                                 "' has a bad length, taken as 0");
        state.length = 0;
    }
    for (AnimatorState& s : states_)
        if (s.name == state.name) {
            // Replacing the playing state takes effect at the next lookup: the clock is kept and
            // measured against the new length.
            s = std::move(state);
            return;
        }
    states_.push_back(std::move(state));
}

void Animator::AddState(std::string name, float length, bool loop, std::string next) {
    AddState(AnimatorState{std::move(name), length, loop, std::move(next)});
}

bool Animator::HasState(std::string_view name) const { return Find(name) != nullptr; }

// The pointer leads into states_, so it holds only until the next AddState.
const AnimatorState* Animator::Find(std::string_view name) const {
    for (const AnimatorState& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Enter(const AnimatorState& state, float normalizedTime) {
    current_ = state.name;
    const float n = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
    time_ = n * state.length;
    playing_ = true;
    // Counted before the Advance(0) below, which may count follow-ups too: a pose that leads to an
    // idle adds 2.
    ++playCount_;
    // A pose (length 0) or a start at the very end has nothing left to play.
    if (!state.loop && time_ >= state.length) Advance(0);
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const AnimatorState* s = Find(stateName);
    if (!s) {
        const std::string where = gameObject() ? gameObject()->path() : std::string("(detached)");
        if (gameObject()) engine().log().Write("Animator " + where + ": no state '" + std::string(stateName) + "'");
        return;
    }
    Enter(*s, normalizedTime);
}

void Animator::Stop() { playing_ = false; }

float Animator::normalizedTime() const {
    const AnimatorState* s = Find(current_);
    if (!s) return 0.0f;
    // A zero-length state counts as complete, which also avoids dividing by zero.
    if (s->length <= 0) return 1.0f;
    return time_ / s->length;
}

void Animator::Advance(float dt) {
    if (!playing_) return;
    const float step = std::isfinite(dt) && dt > 0 ? dt * std::max(0.0f, std::isfinite(speed) ? speed : 0.0f) : 0.0f;
    time_ += step;
    // If the bound is reached, playing_ stays true and the chain goes on at the next Advance.
    for (int hops = 0; hops < kMaxFollowUpsPerFrame; ++hops) {
        const AnimatorState* s = Find(current_);
        if (!s || s->loop || time_ < s->length) return;
        // The time past the end is carried over, so chained states do not drift: a 0.30 s shake at
        // 0.28 s, advanced by 0.05 s, enters its follow-up at 0.03 s.
        const float over = time_ - s->length;
        const AnimatorState* next = s->next.empty() ? nullptr : Find(s->next);
        if (!next) {
            time_ = s->length;
            playing_ = false;
            return;
        }
        current_ = next->name;
        time_ = over;
        ++playCount_;
    }
}

void Animator::OnEnable() {
    // Each enabling restarts the default state, whatever was current before. Checking HasState
    // first avoids the log line Play writes for an unknown name.
    if (!defaultState.empty() && HasState(defaultState)) Play(defaultState);
}

void Animator::Start() {
    // Content code names the default state after adding the component, which already enabled it.
    if (current_.empty() && !defaultState.empty() && HasState(defaultState)) Play(defaultState);
}

void Animator::Update() {
    const Time& t = engine().time();
    Advance(static_cast<float>(unscaledTime ? t.unscaledDeltaTime : t.deltaTime));
}

}  // namespace engine
