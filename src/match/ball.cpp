/*
 * Follows one player ball from its throw to its removal. Collisions note board and rim hits, and
 * the two triggers, passed in order, report a goal once to GameManager. Floor and rim contacts
 * only schedule the removal through RemoveIn; FixedUpdate carries it out and adds its own checks
 * for lost balls.
 */
#include "match/ball.h"

#include "game_state/game_data.h"
#include "match/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

void Ball::Start() {
    hitBoard = hitRim = passedRimLevel = false;
}

void Ball::RemoveIn(double seconds) {
    const double at = engine().time().time + seconds;
    // The earliest time wins. A rim hit at 10 s schedules 17 s, a floor contact at 11 s with the
    // default timer brings that forward to 13 s, and later bounces cannot postpone it.
    if (removeAt_ < 0 || at < removeAt_) removeAt_ = at;
}

void Ball::FixedUpdate() {
    const double now = engine().time().time;
    // The waiting ball has no gravity; a thrown one is watched from its throw on.
    auto* body = GetComponent<engine::Rigidbody>();
    if (!thrownWatch_ && body && body->useGravity) {
        thrownWatch_ = true;
        thrownAt_ = now;
    }
    // This covers a ball with no removal scheduled; a rim hit has already set its own limit of 7
    // seconds.
    if (thrownWatch_ && removeAt_ < 0 && !hitRim && now - thrownAt_ >= kLostBallSeconds) removeAt_ = now;
    if (transform().position().y < kBelowCourtY) removeAt_ = now;
    // The small tolerance keeps rounding in the summed step times from delaying the removal by a
    // step.
    if (removeAt_ >= 0 && now + 1e-9 >= removeAt_) engine().Destroy(gameObject());
}

void Ball::OnCollisionEnter(const engine::Collision& collision) {
    const std::string& tag = collision.otherTag;
    if (tag == "Floor") {
        RemoveIn(AutoDestroyTimer);
    } else if (tag == "Board") {
        hitBoard = true;
    } else if (tag == "Rim") {
        // `hitRim` is set further down, so the sound plays on the first rim contact only.
        if (!hitRim && AudioManager::instance) AudioManager::instance->PlaySoundEffect(SoundEffect::RimColision);
        RemoveIn(7.0);
        hitRim = true;
    }
}

void Ball::OnTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.gameObject()->tag();
    if (tag == "RimLevel") {
        passedRimLevel = true;
        return;
    }
    if (tag != "Basket" || !passedRimLevel || scored) return;
    scored = true;
    if (GameManager::instance) GameManager::instance->AddPlayerScore(other.transform().position(), hitBoard, hitRim);
    if (GameData::instance && GameData::instance->SpecialEfects == 1)
        if (engine::GameObject* tail = transform().Find("Tail")) tail->SetActive(true);
    if (auto* collider = GetComponent<engine::SphereCollider>()) collider->material.bounciness = 0.75f;
}

void RingHit::OnCollisionEnter(const engine::Collision&) {
    if (aniPlay) aniPlay->Play("RingHit");
}
