// Goals and points: the player's goals (effects, sounds, the rising "+" label, the goal-bag count and
// the save) and the rival's (the same point rule, fewer effects, no save).
#include "game_state/game_data.h"
#include "match/game_manager.h"
#include "match/tutorial_manager.h"
#include "platform/anim/particle_system.h"
#include "platform/core/clock.h"
#include "platform/core/culture.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"

namespace {
// Both colours are the same yellow and differ only in alpha, so fading between them changes the
// label's opacity and never its hue.
constexpr engine::Color kLabelShown{1, 1, 0, 1};
constexpr engine::Color kLabelFaded{1, 1, 0, 0};
// The label rises from 200 to 350, and the shown handlers bring it back to 200 so that the next
// goal starts from the same height.
constexpr float kLabelRestY = 200;
constexpr float kLabelTopY = 350;
}  // namespace

// The order of the tests decides the points. With the bonus on, a goal off the board pays 12 or 8
// even if the ball also touched the rim. Otherwise a rim touch lowers the goal to 3 or 2, and a
// board touch alone changes nothing. Exactly 6 counts as far: distance 6 with the rim touched
// gives 3, distance 5.9 gives 2.
int GameManager::GoalPoints(float distance, bool bonusOn, bool hitBoard, bool hitRim) {
    const bool far = distance >= 6;
    if (bonusOn && hitBoard) return far ? 12 : 8;
    if (hitRim) return far ? 3 : 2;
    return far ? 6 : 4;
}

// Effects are optional: a missing parent, child or particle system skips the effect and leaves the
// scoring untouched.
void GameManager::PlayChildEffect(engine::GameObject* parent, const char* child) {
    if (!parent) return;
    engine::GameObject* obj = parent->transform().Find(child);
    if (!obj) return;
    if (auto* ps = obj->GetComponent<engine::ParticleSystem>()) ps->Play();
}

engine::GameObject* GameManager::PlaceEffect(const engine::Prefab& effect, engine::Vec3 at, double lifetime) {
    engine::GameObject* obj = engine().Instantiate(effect);
    if (!obj) return nullptr;
    obj->transform().SetPosition(at);
    obj->transform().SetRotation(engine::Quat::identity());
    engine::Ref<engine::GameObject> ref = obj;
    // The callback holds a Ref and tests it, because the effect may already be gone when its
    // lifetime ends.
    Invoke("RemoveEffect", lifetime, [ref] {
        if (ref) ref->engine().Destroy(ref.get());
    });
    return obj;
}

// The caller updates the score and the label's text first, since the handler run at the end copies
// the total to the scoreboard. Without tweens or a RectTransform that handler runs at once, so the
// total still appears.
void GameManager::ShowPoints(engine::Text* label, bool player) {
    if (!label) return;
    auto* tw = tweens();
    label->gameObject()->SetActive(true);
    auto* rt = label->GetComponent<engine::RectTransform>();
    engine::Ref<GameManager> self = this;
    if (!tw || !rt) {
        player ? OnPlayerPointsShown() : OnRivalPointsShown();
        return;
    }
    // The fade waits 0.5 s and lasts 0.5 s, so it ends together with the 1 s rise.
    engine::ColorFade(*tw, label, kLabelFaded, 0.5f).SetDelay(0.5f);
    engine::AnchorPosMoveY(*tw, rt, kLabelTopY, 1.0f).OnComplete([self, player] {
        if (!self) return;
        player ? self->OnPlayerPointsShown() : self->OnRivalPointsShown();
    });
}

void GameManager::AddPlayerScore(engine::Vec3 goal, bool hitBoard, bool hitRim) {
    if (!gameData) return;
    GameData& gd = *gameData;
    PlayChildEffect(Rim.get(), "Shock");
    if (audioManager) audioManager->PlaySoundEffect(SoundEffect::FallInNet);
    // Stored before ShowGreatMessage runs, which places its effect at this position.
    goalPosition = goal;
    if (BoardColisionReward) {
        PlaceEffect(gd.fireExplosion, goal, 5.0);
        if (audioManager) audioManager->PlaySoundEffect(SoundEffect::FallInNetFire);
    }
    if (gd.UserData.Tutorial == 0 && TutorialManager::instance) TutorialManager::instance->hitGoal(hitBoard);

    // Computed while the bonus flag is still set: a board goal from distance 7 gives 12 here, but
    // would give 6 once the flag is cleared.
    const int points = GoalPoints(shotDistance, BoardColisionReward, hitBoard, hitRim);
    // Only a goal off the board uses up the bonus; after any other goal it stays on.
    if (BoardColisionReward && hitBoard) {
        if (audioManager) audioManager->PlaySoundEffect(SoundEffect::BoardReward);
        if (gd.SpecialEfects == 1) PlayChildEffect(Board.get(), "StarsEffect");
        if (gd.UserData.Tutorial == 1) HideIndicator();
        BoardColisionReward = false;
    } else if (hitRim) {
    } else {
        // Reached by every goal that missed the rim, except a board goal with the bonus on.
        if (audioManager) audioManager->PlaySoundEffect(SoundEffect::BoardReward);
        ShowGreatMessage();
    }
    if (audioManager) audioManager->PlaySoundEffect(SoundEffect::Winner);
    gd.PlayerScore = SaturatingAdd(gd.PlayerScore, points);
    if (PlayerPoints) PlayerPoints->text = "+" + std::to_string(points);
    ShowPoints(PlayerPoints.get(), true);

    // The goal bag counts goals whose period has started. A text that is not a date (a new profile
    // has none) skips only that count: the goal itself is still saved.
    const std::string& start = gd.UserData.goalGiftTimeStart;
    if (auto started = engine::ParseDefault(start)) {
        auto* clock = engine().Get<engine::WallClock>();
        // Both times are compared in UTC, and a goal at the very start of the period counts.
        if (clock && *started <= clock->UtcNow()) gd.UserData.giftGoals = SaturatingAdd(gd.UserData.giftGoals, 1);
    }
    gd.SaveUserData();
}

void GameManager::ShowGreatMessage() {
    if (audioManager) audioManager->PlaySoundEffect(SoundEffect::FallNetClear);
    if (gameData) PlaceEffect(gameData->perfectEffect, goalPosition, 3.0);
}

void GameManager::OnPlayerPointsShown() {
    if (PlayerScore && gameData) PlayerScore->text = std::to_string(gameData->PlayerScore);
    if (!PlayerPoints) return;
    // Hidden first, so the 0.1 s return to full colour and resting height is not seen.
    PlayerPoints->gameObject()->SetActive(false);
    if (auto* tw = tweens()) {
        engine::ColorFade(*tw, PlayerPoints.get(), kLabelShown, 0.1f);
        if (auto* rt = PlayerPoints->GetComponent<engine::RectTransform>()) engine::AnchorPosMoveY(*tw, rt, kLabelRestY, 0.1f);
    }
}

// Uses the same shotDistance and bonus flag as the player's goals, so a rival goal off the board
// takes the bonus away from both sides.
void GameManager::AddRivalScore(bool hitBoard, bool hitRim) {
    if (!gameData) return;
    GameData& gd = *gameData;
    PlayChildEffect(Rim.get(), "Shock");
    if (audioManager) audioManager->PlaySoundEffect(SoundEffect::FallInNet);
    const int points = GoalPoints(shotDistance, BoardColisionReward, hitBoard, hitRim);
    if (BoardColisionReward && hitBoard) {
        if (gd.SpecialEfects == 1) PlayChildEffect(Board.get(), "StarsEffect");
        HideIndicator();
        BoardColisionReward = false;
    }
    gd.RivalScore = SaturatingAdd(gd.RivalScore, points);
    if (RivalPoints) RivalPoints->text = "+" + std::to_string(points);
    ShowPoints(RivalPoints.get(), false);
}

void GameManager::OnRivalPointsShown() {
    // Reads the total when the label has finished rising, so points added in the meantime are
    // included.
    if (RivalScore && gameData) RivalScore->text = std::to_string(gameData->RivalScore);
    if (!RivalPoints) return;
    RivalPoints->gameObject()->SetActive(false);
    if (auto* tw = tweens()) {
        engine::ColorFade(*tw, RivalPoints.get(), kLabelShown, 0.1f);
        if (auto* rt = RivalPoints->GetComponent<engine::RectTransform>()) engine::AnchorPosMoveY(*tw, rt, kLabelRestY, 0.1f);
    }
}
