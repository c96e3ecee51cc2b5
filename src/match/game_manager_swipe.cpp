// The swipe shot: while the pointer is held the swipe's height fills the power bar; on release the
// swipe's upward length and sideways offset become a force on the waiting ball in its own frame, with
// a spin about its sideways axis.
#include <cmath>

#include "game_state/game_data.h"
#include "match/camera_position.h"
#include "match/layers.h"
#include "match/game_manager.h"
#include "match/tutorial_manager.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"

void GameManager::HandleSwipe() {
    auto* input = engine().Get<engine::Input>();
    if (!input) return;
    const float width = static_cast<float>(input->screenWidth());
    const float height = static_cast<float>(input->screenHeight());

    if (input->GetMouseButtonDown(0)) {
        swipeStart = input->mousePosition();
        swipePower = 0;
        swipeTime = 0;
        pressStartedOnBall_ = true;
    }
    if (input->GetMouseButton(0) && pressStartedOnBall_) {
        swipeTime += static_cast<float>(engine().time().deltaTime);
        swipeCurrent = input->mousePosition();
        swipeDeltaX = swipeCurrent.x - swipeStart.x;
        if (std::fabs(swipeDeltaX) > width / referenceWidth * 100.0f) swipeDeltaX *= 5.0f;
        float c = (swipeCurrent.y - swipeStart.y) * 1.5f;
        if (c > swipePower) swipePower = c;
        SetPowerBar(swipePower / (maxPower * screenScale), std::nullopt);
    }
    if (!input->GetMouseButtonUp(0)) return;
    // A release throws only when its press went down while this ball was waiting.
    const bool pressed = pressStartedOnBall_;
    pressStartedOnBall_ = false;
    if (!pressed || swipeTime < minSwipeTime) return;

    engine().log().Write(std::to_string(swipePower));
    throwDirection = {swipeDeltaX * 0.025f, swipePower};
    forwardForce = shotDistance * 4.0f + swipePower / height * 50.0f;
    float len = throwDirection.length();
    if (len > 0) throwDirection = throwDirection * (1.0f / len);
    if (swipePower <= 50) return;

    if (currentBall) currentBall->layer = kBallLayer;
    if (ballBody) {
        ballBody->useGravity = true;
        ballBody->SetVelocity({});
        ballBody->AddRelativeForce({throwDirection.x * throwForce, throwDirection.y * throwForce, forwardForce * shotDistance});
        ballBody->maxAngularVelocity = 24;
        ballBody->AddRelativeTorque({swipePower, 0, 0});
    }
    swipeTime = 0;
    isBallThrown = true;
    if (audioManager) audioManager->PlaySoundEffect(BoardColisionReward ? SoundEffect::Firer : SoundEffect::Shoot);
    if (cameraPosition) cameraPosition->StartMoving();
    if (gameData && gameData->UserData.Tutorial == 0 && TutorialManager::instance) TutorialManager::instance->moveBall(true);
}
