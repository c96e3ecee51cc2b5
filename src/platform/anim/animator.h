// Plays named animation states on an object: the rim's shake when a ball hits it, a panel's idle
// loop. Headless nothing moves on screen; what the game and its tests read is which state plays,
// how far it has got and whether it is still playing. A renderer or a pose driver reads the same.
//
// States are added by content code, each with a length in seconds and a loop flag, and optionally a
// state that follows when it ends (a hit shake falling back to its idle). Play(name) starts a state
// from its start, also when it is already playing: every rim hit restarts the shake. A name that
// was never added is logged and changes nothing.
//
// Time: the animator advances in its Update by the frame's game time (or real time with
// unscaledTime) times `speed`, so at time scale 0 it stands still. An animator on an inactive object
// or disabled does not advance.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace engine {

struct AnimatorState {
    std::string name;
    float length = 1.0f;   // seconds; 0 is a pose reached at once
    bool loop = false;
    std::string next;      // played when a non-looping state ends; empty stays on the last frame
};

class Animator : public Component {
    HOOPS_COMPONENT(Animator)
public:
    // Multiplies the time step; 0 freezes, negative values are taken as 0.
    float speed = 1.0f;
    bool unscaledTime = false;
    // Played when the animator is enabled (and at its start, if nothing plays yet), the way an
    // authored animator enters its default state. Empty: nothing plays until Play().
    std::string defaultState;

    // Adds a state or replaces the one of that name. A length that is negative or not a number is
    // taken as 0, with a log line.
    void AddState(AnimatorState state);
    void AddState(std::string name, float length, bool loop = false, std::string next = {});
    bool HasState(std::string_view name) const;

    // Plays a state from its start, or from normalizedTime (0..1 of its length).
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    // Stops on the current frame; the state stays current.
    void Stop();

    // The state playing or last played; empty before the first Play.
    const std::string& currentState() const { return current_; }
    bool IsInState(std::string_view name) const { return current_ == name; }
    // Progress through the current state: 0 at its start, 1 at its end. Looping states count on
    // past 1 (the whole part is the number of loops done), as the common toolkits report it.
    float normalizedTime() const;
    // Seconds into the current state, loops included.
    float time() const { return time_; }
    // A state is current and has not ended (a looping one never ends) and it has not been stopped.
    bool isPlaying() const { return playing_; }
    // How many times a state has been started by Play or by a follow-up; tests use it to tell a
    // restart from a state that simply kept playing.
    int playCount() const { return playCount_; }

    void Advance(float dt);

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    const AnimatorState* Find(std::string_view name) const;
    void Enter(const AnimatorState& state, float normalizedTime);

    std::vector<AnimatorState> states_;
    std::string current_;
    float time_ = 0;
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace engine
