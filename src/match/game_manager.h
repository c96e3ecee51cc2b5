// GameManager: the match controller of every court scene, the tutorial court included. It sets the
// court up from GameData, spawns the player's ball at a shooting position, reads the swipe that throws
// it, spawns the next ball a fixed time after each throw, scores the goals of both sides, runs the
// countdown and ends the match (the "TIME OUT!" sequence against the rival, the pause dialog's practice
// result in practice). It also owns the pause dialog, the way home and the catch-up after the
// application was paused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_state/audio_manager.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/image/picture.h"
#include "platform/tween/tween.h"

namespace engine {
class Text;
class Image;
class Rigidbody;
}  // namespace engine

class GameData;
class CameraPosition;

class GameManager : public engine::Component {
    HOOPS_COMPONENT(GameManager)
public:
    // One shooting position of a court: the ball is placed at (xPos, 1, zPos); `power` is the swipe
    // power that suits it, shown as the power bar's target marker at power / maxPower.
    struct BallPosition {
        int32_t xPos = 0;
        int32_t zPos = 0;
        float power = 0;
    };

    static engine::Ref<GameManager> instance;

    // Scene data.
    MusicTrack bgMusic = MusicTrack::GameMusicCity;
    engine::Prefab BallPrefab;
    engine::ObjectRef Rim;
    engine::ObjectRef Net;
    engine::ObjectRef Basket;
    engine::ObjectRef Board;
    engine::ObjectRef PauseDialogPanel;
    engine::ObjectRef CashRow;
    engine::Prefab AIPlayer;  // the rival's ball
    engine::Ref<engine::Text> PlayerName;
    engine::Ref<engine::Image> PlayerImage;
    engine::Ref<engine::Text> PlayerScore;
    engine::Ref<engine::Text> RivalName;
    engine::Ref<engine::Image> RivalImage;
    engine::Ref<engine::Text> RivalScore;
    engine::Ref<engine::Text> PlayerPoints;
    engine::Ref<engine::Text> RivalPoints;
    engine::ObjectRef PauseButton;
    engine::Ref<engine::Text> GuiMessage;
    engine::Ref<engine::Text> TimerText;
    engine::ObjectRef BlackScreen;
    std::vector<BallPosition> shootingPositions;
    engine::ObjectRef errorInternetBox;
    engine::ObjectRef processBar;

    // Public state.
    bool BoardColisionReward = false;
    bool GameOver = false;
    float ResetPlayerTime = 1;
    engine::Vec3 PlayerPosition;

    // The match.
    void ResetPlayer();
    engine::Routine CountdownTimer();
    void EndOfGame();
    void OnTimeOutFaded();
    void OnTimeOutShown();
    void LoadGameOverScene();

    // The swipe (read every frame while a ball waits).
    void HandleSwipe();

    // Goals and points.
    void AddPlayerScore(engine::Vec3 goal, bool hitBoard, bool hitRim);
    void AddRivalScore(bool hitBoard, bool hitRim);
    void ShowGreatMessage();
    void OnPlayerPointsShown();
    void OnRivalPointsShown();
    // The points of a goal at `distance`, by what the ball touched and the fire-ball bonus.
    static int GoalPoints(float distance, bool bonusOn, bool hitBoard, bool hitRim);

    // Pause dialog, the way home, the application pause.
    void PauseDialog();
    void FreezeTime();
    void OnContinueClick();
    void OnMenuClick();
    void OnPauseClosed();
    void LoadMenuScene();
    void GivePracticeReward();
    void GoHome();

    // Read by tests and by the tutorial and the rival.
    float shotDistance = 0;
    float timeLeft = 0;
    bool isBallThrown = false;
    engine::ObjectRef currentBall;
    engine::ObjectRef rivalBall;
    engine::Vec3 goalPosition;
    bool practiceRewardGiven() const { return practiceRewardGiven_; }

    // Engine callbacks.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void ShowPoints(engine::Text* label, bool player);
    void ScaleIndicatorIn();
    void HideIndicator();
    void PlayChildEffect(engine::GameObject* parent, const char* child);
    engine::GameObject* PlaceEffect(const engine::Prefab& effect, engine::Vec3 at, double lifetime);
    void SetPowerBar(float fill, std::optional<float> target);
    void ClearHandOver();
    // Checks that the connection error box's close button is bound to its InternetError panel
    // (which leaves the match for the menu), and logs when a court was built without it.
    void WireErrorBox();
    engine::Tweens* tweens();

    // The swipe's constants and state.
    float minSwipeTime = 0.1f;
    float throwForce = 800;
    float maxPower = 800;
    float referenceWidth = 480;
    float referenceHeight = 800;
    float screenScale = 1;
    engine::Vec2 swipeStart, swipeCurrent, throwDirection;
    float swipeDeltaX = 0, swipePower = 0, swipeTime = 0, forwardForce = 0;
    // A press counts only when it went down while the current ball was waiting.
    bool pressStartedOnBall_ = false;

    engine::Ref<engine::Rigidbody> ballBody;
    engine::TexturePtr ballTexture;
    float resetTimer = 0;
    engine::Ref<GameData> gameData;
    engine::Ref<AudioManager> audioManager;
    engine::Ref<CameraPosition> cameraPosition;
    std::optional<engine::DateTime> pauseTime;  // local time of the last pause in this match
    bool practiceRewardGiven_ = false;
    engine::Tween dialogOpening_;
};
