/*
 * Runs one match on a court. Start fills the panels from GameData and Modules, starts the
 * countdown and the rival, and calls ResetPlayer, which puts a new ball on a shooting position.
 * Update waits for a swipe and, once `isBallThrown` is set, counts `resetTimer` down to the next
 * ResetPlayer. When time runs out in a match with a rival, EndOfGame sets `GameOver`, which stops
 * that loop, and a chain of tweens leads to the result scene.
 */
#include "match/game_manager.h"

#include <algorithm>

#include "game_state/game_data.h"
#include "match/layers.h"
#include "game_state/modules.h"
#include "match/camera_position.h"
#include "match/tutorial_manager.h"
#include "platform/cloth/cloth.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "services/tenjin_referrer.h"

engine::Ref<GameManager> GameManager::instance;

namespace {

void Attribution(const char* name) {
    if (TenjinReferrer::instane) TenjinReferrer::instane->MethodCustomEvent(name, -1);
}

void SetActive(const engine::ObjectRef& obj, bool on) {
    if (obj) obj->SetActive(on);
}

// Panels are reached through the image or text they hold. Null in gives null out, so callers need
// only one test.
engine::GameObject* Parent(engine::Component* c) {
    return c ? c->transform().parent() : nullptr;
}

}  // namespace

engine::Tweens* GameManager::tweens() { return engine().Get<engine::Tweens>(); }

// Set in Awake, so that other components, such as AIPlayer, can pick it up in their Start.
void GameManager::Awake() { instance = this; }

void GameManager::OnDestroy() {
    // The engine's time scale belongs to the game, not the scene: a court left frozen must not freeze
    // the next scene.
    if (dialogOpening_) dialogOpening_.Kill(false);
}

void GameManager::Start() {
    auto& eng = engine();
    Attribution("Game_Start");
    // The ratio of the real screen height to the reference height.
    if (auto* input = eng.Get<engine::Input>()) screenScale = static_cast<float>(input->screenHeight()) / referenceHeight;
    gameData = GameData::instance;
    audioManager = AudioManager::instance;
    if (engine::GameObject* cam = eng.Find("Main Camera")) cameraPosition = cam->GetComponent<CameraPosition>();
    if (audioManager) audioManager->PlayMusic(bgMusic);
    WireErrorBox();
    if (!gameData) return;  // a court needs the shared store; without it nothing can be set up
    GameData& gd = *gameData;
    const auto& court = gd.ScenesList.at(static_cast<size_t>(std::clamp<int32_t>(gd.SelectedScene, 0, static_cast<int32_t>(gd.ScenesList.size()) - 1)));
    timeLeft = static_cast<float>(court.SceneTime);

    if (!Modules::myFBId.empty()) {
        if (PlayerName) PlayerName->text = Modules::myFBName;
        if (PlayerImage) PlayerImage->sprite = Modules::myFBAvatar;
    } else {
        if (PlayerName) PlayerName->text = gd.UserData.UserName;
        if (PlayerImage) PlayerImage->sprite = gd.UserPhoto;
    }
    // An index of -1, or one outside the list, falls back to the rival's name and photo in
    // GameData.
    const bool fakeRival = Modules::indexFakePlayer >= 0 &&
                           Modules::indexFakePlayer < static_cast<int32_t>(Modules::listPlayerFake.size());
    if (Modules::indexFakePlayer == -1 || !fakeRival) {
        if (RivalName) RivalName->text = gd.RivalName;
        if (RivalImage) RivalImage->sprite = gd.RivalPhoto;
    } else {
        const FakePlayer& fake = Modules::listPlayerFake[static_cast<size_t>(Modules::indexFakePlayer)];
        if (RivalName) RivalName->text = fake.namePlayer;
        if (RivalImage) RivalImage->sprite = fake.avatarPlayer;
    }
    if (PlayerScore) PlayerScore->text = std::to_string(gd.PlayerScore);
    if (RivalScore) RivalScore->text = std::to_string(gd.RivalScore);
    // A ball number outside the table leaves `ballTexture` as it was.
    if (gd.UserData.UserBall >= 0 && gd.UserData.UserBall < static_cast<int32_t>(gd.Balls.size()))
        ballTexture = gd.Balls[static_cast<size_t>(gd.UserData.UserBall)].Texture;
    // The clock starts only when Tutorial is 1. With 0, ResetPlayer takes its tutorial path and no
    // countdown ends the match.
    if (gd.UserData.Tutorial == 1) StartCoroutine(CountdownTimer(), "CountdownTimer");

    if (Net)
        if (auto* r = Net->GetComponent<engine::Renderer>()) {
            // The offset chooses the part of the texture that the net shows. Courts other than 0
            // and 1 keep the material's own offset.
            if (gd.SelectedScene == 0) r->material().mainTextureOffset = {0.25f, 0};
            if (gd.SelectedScene == 1) r->material().mainTextureOffset = {0, 0};
        }

    if (gd.GameMode != PlayMode::Offline) {
        if (engine::GameObject* panel = Parent(RivalImage.get())) panel->SetActive(true);
        if (engine::GameObject* timer = Parent(TimerText.get()))
            if (auto* rt = timer->GetComponent<engine::RectTransform>()) rt->anchoredPosition = {-5, -100};
        // Created before the ResetPlayer call at the end, which hands the rival's collider to the
        // net.
        rivalBall = eng.Instantiate(AIPlayer);
    }
    if (Modules::isInTournament) {
        Modules::getRewardBag = false;
        if (auto* store = eng.Get<engine::KeyValueStore>()) {
            // The round is taken out of the store: it is read, overwritten with -1 and saved at
            // once, so a later read does not find it again. AIPlayer uses `tempRound` only when it
            // throws, at least a second after its start, so setting it after the rival is created
            // is early enough.
            Modules::tempRound = store->GetInt("RoundNow", -1);
            store->SetInt("RoundNow", -1);
            store->Save();
        }
        SetActive(processBar, false);
    }
    ResetPlayer();
}

// Prepares the next throw: it clears the throw state, picks a position, creates the ball and
// points the camera and the net at it. The previous ball is not destroyed here.
void GameManager::ResetPlayer() {
    auto& eng = engine();
    if (!gameData) return;
    GameData& gd = *gameData;
    const bool tutorial = gd.UserData.Tutorial == 0;
    isBallThrown = false;
    pressStartedOnBall_ = false;
    if (tutorial && TutorialManager::instance) TutorialManager::instance->moveBall(false);
    // Refilled here, but Update counts it down only after a throw, so the player may take any time
    // to aim.
    resetTimer = ResetPlayerTime;
    if (shootingPositions.empty()) return;

    auto& rng = eng.random().Stream("match");
    int index = 0;
    if (!tutorial) {
        index = rng.Range(0, static_cast<int>(shootingPositions.size()));
    } else if (TutorialManager::instance) {
        // The tutorial chooses the position itself; a number beyond the table is brought back to
        // its nearest end.
        index = std::clamp(TutorialManager::instance->getBallPosition(), 0, static_cast<int>(shootingPositions.size()) - 1);
    }
    const BallPosition& row = shootingPositions[static_cast<size_t>(index)];
    // Empties the fill and moves the slider to this position's power as a share of `maxPower`.
    SetPowerBar(0, row.power / maxPower);
    eng.log().Write(std::to_string(index));

    // The random value is tested first, so every call draws it, even when the bonus is already on
    // or the tutorial runs. That keeps the stream's order independent of both.
    if (rng.Value() <= 0.1f && !BoardColisionReward && !tutorial) {
        BoardColisionReward = true;
        if (audioManager) audioManager->PlaySoundEffect(SoundEffect::X4score);
        ScaleIndicatorIn();
    }

    engine::GameObject* ball = eng.Instantiate(BallPrefab);
    currentBall = ball;
    if (!ball) return;
    ball->layer = kWaitingBallLayer;  // passes through other balls until it is thrown
    // The effect becomes a child of the ball at its centre and so travels with it. It appears on
    // every ball created while the bonus is on.
    if (BoardColisionReward && gd.fireEffect) {
        if (engine::GameObject* fire = eng.Instantiate(gd.fireEffect, ball)) fire->transform().localPosition = {};
    }
    if (auto* r = ball->GetComponent<engine::Renderer>()) r->material().mainTexture = ballTexture;
    PlayerPosition = {static_cast<float>(row.xPos), 1.0f, static_cast<float>(row.zPos)};
    ball->transform().SetPosition(PlayerPosition);
    ball->transform().SetRotation(engine::Quat::identity());
    if (Basket) {
        engine::Vec3 basket = Basket->transform().position();
        // The point looked at takes its height from this object, not from the basket, so the ball
        // does not tilt up towards the rim.
        engine::Vec3 look{basket.x, transform().position().y, basket.z};
        ball->transform().SetRotation(engine::Quat::LookRotation(look - PlayerPosition));
    }
    ballBody = ball->GetComponent<engine::Rigidbody>();
    if (ballBody) {
        // Without gravity the ball hangs in place until it is thrown. Ball::FixedUpdate takes
        // gravity being on as the sign of a throw, so it must be off here.
        ballBody->useGravity = false;
        ballBody->SetVelocity({});
        ballBody->SetAngularVelocity({});
        ballBody->MovePosition(PlayerPosition);
        ballBody->MoveRotation(ball->transform().rotation());
    }
    if (cameraPosition) {
        cameraPosition->ball = ball;
        // Ends the glide of the last throw, so the next camera step stands behind the new ball.
        cameraPosition->ResetCamera();
    }
    if (Net)
        if (auto* cloth = Net->GetComponent<engine::Cloth>()) {
            // Two pairs: the new ball, then the rival's ball or an empty slot. Earlier balls of the
            // player drop out and pass through the net.
            std::vector<engine::ClothSphere> spheres(2);
            if (auto* sc = ball->GetComponent<engine::SphereCollider>())
                spheres[0] = engine::ClothSphere::Of(ball, sc->radius, sc->center);
            if (rivalBall)
                if (auto* sc = rivalBall->GetComponent<engine::SphereCollider>())
                    spheres[1] = engine::ClothSphere::Of(rivalBall.get(), sc->radius, sc->center);
            cloth->SetSphereColliders(std::move(spheres));
            // One third of gravity, turned round: with 9.81 downwards the net gets 3.27 upwards.
            if (auto* physics = eng.Get<engine::Physics>()) cloth->externalAcceleration = physics->gravity() * (-1.0f / 3.0f);
        }
    if (Basket) {
        engine::Vec3 b = Basket->transform().position(), p = ball->transform().position();
        // Measured on the ground, with both heights set to 0: a ball at (3,1,0) and a basket at
        // (0,3,4) are 5 apart.
        shotDistance = engine::Distance({p.x, 0, p.z}, {b.x, 0, b.z});
    }
}

void GameManager::Update() {
    auto* input = engine().Get<engine::Input>();
    // The back key opens the pause dialog, but not once the match is over: pausing during the
    // "TIME OUT!" sequence must not throw a finished match away.
    if (input && input->GetKeyDown(engine::Key::Escape) && !GameOver) PauseDialog();
    if (!isBallThrown) {
        if (GameOver) return;
        HandleSwipe();
        // HandleSwipe may have thrown the ball just now. In that case the code goes on, and the
        // reset timer starts in the same frame.
        if (!isBallThrown) return;
    }
    // A ball still in the air when the match ends is not followed by a new one.
    if (GameOver) return;
    resetTimer -= static_cast<float>(engine().time().deltaTime);
    if (resetTimer <= 0) ResetPlayer();
}

engine::Routine GameManager::CountdownTimer() {
    while (timeLeft > 0) {
        if (TimerText) TimerText->text = std::to_string(static_cast<int>(timeLeft));
        // The time is shown before the wait, so 60 seconds read 60 down to 1, and the match ends a
        // second after the 1 appears; 0 is never shown.
        co_await engine::Wait(1.0);
        timeLeft -= 1;
        // The exact comparison works because `timeLeft` starts as a whole number and falls by 1. A
        // court of 10 seconds or less never plays this sound.
        if (timeLeft == 10 && audioManager) audioManager->PlaySoundEffect(SoundEffect::CountTime);
    }
    EndOfGame();
}

void GameManager::EndOfGame() {
    if (!gameData) return;
    GameData& gd = *gameData;
    if (gd.GameMode != PlayMode::Offline) {
        // Set before the fade begins, so that Update accepts no swipe, creates no ball and ignores
        // the back key during the closing sequence.
        GameOver = true;
        SetActive(BlackScreen, true);
        Attribution("Game_End");
        // A draw takes the other branch and is reported as a loss.
        if (gd.RivalScore < gd.PlayerScore) {
            if (audioManager) audioManager->PlaySoundEffect(SoundEffect::Cheering);
            Attribution("Game_Win");
        } else {
            Attribution("Game_Lose");
        }
        auto* image = BlackScreen ? BlackScreen->GetComponent<engine::Image>() : nullptr;
        // The callback may run after this object is gone, so it holds a Ref and tests it rather
        // than using `this`. The later steps of the sequence do the same.
        engine::Ref<GameManager> self = this;
        // Without an image or a tween module the fade is skipped and the next step is called
        // directly, so the result scene is still reached.
        if (image && tweens()) {
            engine::ColorFade(*tweens(), image, engine::Color{0, 0, 0, 0.5f}, 0.5f).OnComplete([self] {
                if (self) self->OnTimeOutFaded();
            });
        } else {
            OnTimeOutFaded();
        }
    } else {
        PauseDialog();
    }
    if (audioManager) audioManager->PlaySoundEffect(SoundEffect::Timeout);
}

// Second step of the closing sequence. With all parts present the fade takes 0.5 s, the panel
// grows for 0.25 s, stays for 2 s and shrinks for 0.35 s, so the scene changes after about 3.1 s.
void GameManager::OnTimeOutFaded() {
    engine::GameObject* panel = Parent(GuiMessage.get());
    if (GuiMessage) GuiMessage->text = "TIME OUT!";
    engine::Ref<GameManager> self = this;
    if (!panel || !tweens()) {
        OnTimeOutShown();
        return;
    }
    panel->SetActive(true);
    tweens()->Scale(panel, engine::Vec3::one(), 0.25f).OnComplete([self] {
        if (self) self->OnTimeOutShown();
    });
}

void GameManager::OnTimeOutShown() {
    engine::GameObject* panel = Parent(GuiMessage.get());
    engine::Ref<GameManager> self = this;
    // With nothing to animate, the result scene loads at once, without the 2-second pause.
    if (!panel || !tweens()) {
        LoadGameOverScene();
        return;
    }
    tweens()->Scale(panel, engine::Vec3::zero(), 0.35f).SetDelay(2.0f).OnComplete([self] {
        if (self) self->LoadGameOverScene();
    });
}

void GameManager::LoadGameOverScene() { engine().LoadScene("GameOverScene"); }

void GameManager::SetPowerBar(float fill, std::optional<float> target) {
    if (!processBar) return;
    // The parts are found by their order in the scene: the fill image is the first child of child
    // 0, and the slider is child 1. Reordering them there would leave the bar unchanged, with no
    // message.
    engine::GameObject* c0 = processBar->transform().GetChild(0);
    engine::GameObject* fillObj = c0 ? c0->transform().GetChild(0) : nullptr;
    if (fillObj)
        if (auto* img = fillObj->GetComponent<engine::Image>()) img->fillAmount = fill;
    // An empty `target` leaves the slider where it is, so the fill can change alone.
    if (target)
        if (engine::GameObject* c1 = processBar->transform().GetChild(1))
            if (auto* slider = c1->GetComponent<engine::Slider>()) slider->SetValue(*target);
}

void GameManager::ScaleIndicatorIn() {
    if (!Board || !tweens()) return;
    engine::GameObject* indicator = Board->transform().Find("Indicator");
    if (!indicator) return;
    tweens()->Scale(indicator, 0.05f, 0.25f);
    // The delay lets the 0.25 s growth finish first. An even number of back-and-forth loops brings
    // the indicator back to 0.05 after the pulses, which last 6 x 0.15 = 0.9 s.
    tweens()->Scale(indicator, 0.075f, 0.15f).SetDelay(2.0f).SetEase(engine::Ease::Linear).SetLoops(6, engine::LoopType::Yoyo);
}

void GameManager::HideIndicator() {
    if (!Board || !tweens()) return;
    engine::GameObject* indicator = Board->transform().Find("Indicator");
    if (!indicator) return;
    // Running or delayed pulses must go before the shrink starts; one left alive would scale the
    // indicator up again.
    tweens()->Kill(indicator, true);
    tweens()->Scale(indicator, 0.0f, 0.25f);
}
