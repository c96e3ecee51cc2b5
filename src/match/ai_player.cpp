/*
 * Drives the rival's ball through a repeated cycle. Start picks a ball texture and collects the
 * shooting spots, NextThrow waits and places the ball, and Throw launches it. Contacts in flight
 * set the hit flags, which the basket trigger passes to GameManager for scoring. The first floor
 * contact, or a check in FixedUpdate, calls Restart for the next cycle; `landed` keeps one throw
 * from starting it twice.
 */
#include "match/ai_player.h"

#include <cmath>

#include "game_state/game_data.h"
#include "game_state/modules.h"
#include "match/game_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"

engine::RandomStream& AIPlayer::rng() { return engine().random().Stream("rival"); }

void AIPlayer::Start() {
    gameManager = GameManager::instance;
    gameData = GameData::instance;
    ballBody = GetComponent<engine::Rigidbody>();
    // Without court data the rival never starts its throw routine.
    if (!gameData || gameData->ScenesList.empty()) return;
    const auto& list = gameData->ScenesList;
    const auto& court = list[static_cast<size_t>(std::clamp<int32_t>(gameData->SelectedScene, 0, static_cast<int32_t>(list.size()) - 1))];
    auto& r = rng();
    switch (court.Difficulty) {
        case SceneDifficulty::Novice: skin_ = 0; break;
        case SceneDifficulty::Professional: skin_ = r.Range(1, 2); break;
        case SceneDifficulty::Champion: skin_ = r.Range(2, 5); break;
        case SceneDifficulty::Star: skin_ = r.Range(4, 7); break;
        case SceneDifficulty::Superstar: skin_ = r.Range(7, 9); break;
        default: skin_ = 0; break;
    }
    // A tournament replaces the court's choice with the range used for Superstar.
    if (Modules::isInTournament) skin_ = r.Range(7, 9);
    // With a ball table too short for the number, the ball keeps its own texture, while skin()
    // still returns the number.
    if (skin_ >= 0 && skin_ < static_cast<int>(gameData->Balls.size()))
        if (auto* renderer = GetComponent<engine::Renderer>())
            renderer->material().mainTexture = gameData->Balls[static_cast<size_t>(skin_)].Texture;
    // Height 1 is also what GameManager::ResetPlayer gives PlayerPosition, from the same rows. The
    // exact comparison in NextThrow depends on both being built alike.
    if (gameManager)
        for (const auto& p : gameManager->shootingPositions)
            shootingPoints.push_back({static_cast<float>(p.xPos), 1.0f, static_cast<float>(p.zPos)});
    // Started last because NextThrow gives up when `shootingPoints` is empty.
    StartCoroutine(NextThrow(), "NextThrow");
}

engine::Routine AIPlayer::NextThrow() {
    // The wait comes before the reset, so a ball that has just landed goes on bouncing for 1 to
    // 1.75 seconds before it jumps to its new spot.
    co_await engine::Wait(rng().Range(1.0f, 1.75f));
    // Cleared after the wait, so that late contacts of the previous throw do not count for the
    // next one.
    hitBoard = hitRim = passedRimLevel = false;
    scored_ = false;
    // Takes back the livelier bounce that a goal sets in OnTriggerEnter.
    if (auto* collider = GetComponent<engine::SphereCollider>()) collider->material.bounciness = 0.28f;
    if (shootingPoints.empty()) co_return;
    const int count = static_cast<int>(shootingPoints.size());
    int index = rng().Range(0, count - 1);
    engine::Vec3 throwPosition = shootingPoints[static_cast<size_t>(index)];
    // There is one new draw only, so sharing the player's spot becomes less likely but stays
    // possible.
    if (gameManager && throwPosition == gameManager->PlayerPosition) {
        index = rng().Range(0, count - 1);
        throwPosition = shootingPoints[static_cast<size_t>(index)];
    }
    if (ballBody) {
        // Gravity off and both velocities at zero keep the last flight from carrying over into the
        // new position.
        ballBody->useGravity = false;
        ballBody->SetVelocity({});
        ballBody->SetAngularVelocity({});
    }
    transform().SetPosition(throwPosition);
    transform().SetRotation(engine::Quat::identity());
    if (gameManager && gameManager->Basket) {
        engine::Vec3 b = gameManager->Basket->transform().position();
        // The height is left out, so the ball turns only about the vertical axis. The heading
        // matters for the spin in Throw, which is applied in the ball's own axes. A ball right
        // under the basket has no heading and keeps the identity rotation.
        engine::Vec3 dir{b.x - throwPosition.x, 0, b.z - throwPosition.z};
        if (dir.sqrLength() > 1e-12f) transform().SetRotation(engine::Quat::LookRotation(dir));
    }
    if (ballBody) {
        ballBody->MovePosition(throwPosition);
        ballBody->MoveRotation(transform().rotation());
    }
    if (engine::GameObject* tail = transform().Find("Tail")) tail->SetActive(false);
    Throw();
}

void AIPlayer::Throw() {
    // Clearing `landed` and noting the time arm the checks in FixedUpdate and the floor contact
    // for this throw.
    landed = false;
    thrownAt_ = engine().time().time;
    if (ballBody) {
        ballBody->useGravity = true;
        // The launch below adds to the current velocity, so it must start from zero to give
        // exactly the computed path.
        ballBody->SetVelocity({});
    }
    if (gameData && !gameData->ScenesList.empty()) {
        const auto& list = gameData->ScenesList;
        const auto& court = list[static_cast<size_t>(std::clamp<int32_t>(gameData->SelectedScene, 0, static_cast<int32_t>(list.size()) - 1))];
        engine().log().Write(std::to_string(static_cast<int>(court.Difficulty)));
    }
    const float h = GetAimHeightOffset();
    const float dz = GetAimDepthOffset();
    // The two aim offsets and the flight time are drawn before the guard below, so the random
    // stream advances equally whether or not the ball can be launched.
    const float t = rng().Range(1.0f, 1.5f);
    if (!gameManager || !gameManager->Basket || !ballBody) return;
    engine::Vec3 b = gameManager->Basket->transform().position();
    engine::Vec3 target{b.x, b.y + h, b.z + dz};
    ballBody->AddForce(CalculateLaunchVelocity(transform().position(), target, t), engine::ForceMode::VelocityChange);
    ballBody->maxAngularVelocity = 24;
    ballBody->AddRelativeTorque({40, 0, 0});
}

// The offset is added to the basket's height. Early rounds and low courts get a wide spread:
// SceneId 2 gives 0.5 to 0.8, 5 gives 0.6 to 0.7, and 8 gives 0.5 to 0.6. Without court data the
// id stays 0 and falls in the first group.
float AIPlayer::GetAimHeightOffset() {
    auto& r = rng();
    if (Modules::isInTournament) return Modules::tempRound <= 1 ? r.Range(0.5f, 0.8f) : r.Range(0.6f, 0.7f);
    int id = 0;
    if (gameData && !gameData->ScenesList.empty()) {
        const auto& list = gameData->ScenesList;
        id = list[static_cast<size_t>(std::clamp<int32_t>(gameData->SelectedScene, 0, static_cast<int32_t>(list.size()) - 1))].SceneId;
    }
    if (id <= 3) return r.Range(0.5f, 0.8f);
    if (id <= 6) return r.Range(0.6f, 0.7f);
    return r.Range(0.5f, 0.6f);
}

// This error lies along world z, whichever spot the ball is thrown from, and it is never negative.
// Its limit shrinks with the court: 0.4 for SceneId 2, 0.3 for 5, 0.2 for 8.
float AIPlayer::GetAimDepthOffset() {
    auto& r = rng();
    if (Modules::isInTournament) return Modules::tempRound <= 1 ? r.Range(0.0f, 0.4f) : r.Range(0.0f, 0.3f);
    int id = 0;
    if (gameData && !gameData->ScenesList.empty()) {
        const auto& list = gameData->ScenesList;
        id = list[static_cast<size_t>(std::clamp<int32_t>(gameData->SelectedScene, 0, static_cast<int32_t>(list.size()) - 1))].SceneId;
    }
    if (id <= 3) return r.Range(0.0f, 0.4f);
    if (id <= 6) return r.Range(0.0f, 0.3f);
    return r.Range(0.0f, 0.2f);
}

engine::Vec3 AIPlayer::CalculateLaunchVelocity(engine::Vec3 start, engine::Vec3 target, float t) const {
    // Used when there is no physics module. Otherwise only the strength of its gravity is taken,
    // and LaunchVelocity assumes that it pulls down along y.
    float g = 9.81f;
    if (auto* physics = engine().Get<engine::Physics>()) g = physics->gravity().length();
    return LaunchVelocity(start, target, t, g);
}

engine::Vec3 AIPlayer::LaunchVelocity(engine::Vec3 start, engine::Vec3 target, float t, float gravity) {
    engine::Vec3 d = target - start;
    engine::Vec3 flat{d.x, 0, d.z};
    engine::Vec3 v = flat * (1.0f / t);
    // The second term makes up for the fall during the flight. From (0,1,0) to (0,4,6) in 1 second
    // under gravity 10, the velocity is (0,8,6): the ball rises 8, falls back 5 and arrives at
    // height 4. `t` must be above 0; Throw passes 1 to 1.5.
    v.y = d.y / t + 0.5f * std::fabs(gravity) * t;
    return v;
}

void AIPlayer::Restart() {
    // Ends a throw still waiting, so that two routines never move the same ball.
    StopAllCoroutines();
    StartCoroutine(NextThrow(), "NextThrow");
}

void AIPlayer::FixedUpdate() {
    // The time is negative until the first throw, so the wait before it does not count as being
    // stuck.
    if (landed || thrownAt_ < 0) return;
    const bool stuck = engine().time().time - thrownAt_ >= kStuckSeconds;
    if (stuck || transform().position().y < kBelowCourtY) {
        landed = true;
        Restart();
    }
}

void AIPlayer::OnCollisionEnter(const engine::Collision& collision) {
    const std::string& tag = collision.otherTag;
    if (tag == "Floor") {
        // Only the first floor contact of a throw counts; later bounces would otherwise restart
        // the wait again and again. Restart gets no further than that wait, so `landed` set after
        // it holds until Throw clears it.
        if (!landed) {
            Restart();
            landed = true;
        }
    } else if (tag == "Board") {
        hitBoard = true;
    } else if (tag == "Rim") {
        if (AudioManager::instance) AudioManager::instance->PlaySoundEffect(SoundEffect::RimColision);
        hitRim = true;
    }
}

void AIPlayer::OnTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.gameObject()->tag();
    // The rim trigger must come first. A ball that enters the basket trigger from below has not
    // passed it and scores nothing.
    if (tag == "RimLevel") {
        passedRimLevel = true;
    } else if (tag == "Basket" && passedRimLevel && !scored_) {
        scored_ = true;
        // The flags are passed as they stand now, so a board or rim contact after the goal does
        // not change its score.
        if (gameManager) gameManager->AddRivalScore(hitBoard, hitRim);
        if (gameData && gameData->SpecialEfects == 1)
            if (engine::GameObject* tail = transform().Find("Tail")) tail->SetActive(true);
        if (auto* collider = GetComponent<engine::SphereCollider>()) collider->material.bounciness = 0.75f;
    }
}
