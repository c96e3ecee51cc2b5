// The computer rival: a component on the rival's ball. The ball jumps to a shooting position, waits,
// and is launched on a ballistic path at a point near the basket with random aim errors; its goals are
// scored for the rival by the match manager. A new throw starts when the ball first touches the floor.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace engine {
class Rigidbody;
}

class GameManager;
class GameData;

class AIPlayer : public engine::Component {
    HOOPS_COMPONENT(AIPlayer)
public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<GameData> gameData;
    std::vector<engine::Vec3> shootingPoints;
    bool hitBoard = false;
    bool hitRim = false;
    bool passedRimLevel = false;
    engine::Ref<engine::Rigidbody> ballBody;
    bool landed = false;

    // The rival also throws again when its ball has not reached the floor this long after a throw, or
    // has fallen below the court (a ball lodged on the board would otherwise end its match).
    static constexpr double kStuckSeconds = 10;
    static constexpr float kBelowCourtY = -5;

    engine::Routine NextThrow();
    void Throw();
    float GetAimHeightOffset();
    float GetAimDepthOffset();
    // The velocity that carries the ball from start to target in t seconds on a drag-free parabola
    // under the physics gravity.
    engine::Vec3 CalculateLaunchVelocity(engine::Vec3 start, engine::Vec3 target, float t) const;
    // The same under a gravity of the given strength (its sign is ignored).
    static engine::Vec3 LaunchVelocity(engine::Vec3 start, engine::Vec3 target, float t, float gravity);
    int skin() const { return skin_; }

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Restart();
    engine::RandomStream& rng();
    bool scored_ = false;
    int skin_ = 0;
    double thrownAt_ = -1;
};
