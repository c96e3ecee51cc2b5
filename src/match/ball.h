// The player's ball notes what it touched (board, rim) and scores when it falls into the basket from
// above: first the trigger at rim level, then the basket trigger below it. RingHit plays the rim's
// animation on every contact.
#pragma once

#include "platform/core/engine.h"

namespace engine {
class Animator;
}

class Ball : public engine::Component {
    HOOPS_COMPONENT(Ball)
public:
    float AutoDestroyTimer = 2;
    bool hitBoard = false;
    bool hitRim = false;
    bool passedRimLevel = false;
    bool scored = false;
    // A ball that never reaches the floor or the rim (lodged on the board, off the court) goes after
    // this long, or when it falls below the court.
    static constexpr double kLostBallSeconds = 10;
    static constexpr float kBelowCourtY = -5;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void RemoveIn(double seconds);
    bool thrownWatch_ = false;
    double removeAt_ = -1;  // game time of the scheduled removal; the first scheduled one wins
    double thrownAt_ = -1;
};

class RingHit : public engine::Component {
    HOOPS_COMPONENT(RingHit)
public:
    engine::Ref<engine::Animator> aniPlay;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
