// The pause dialog (also the practice result), the way home, and the catch-up after the application
// was paused.
#include <algorithm>
#include <limits>
#include <utility>

#include "game_state/game_data.h"
#include "match/game_manager.h"
#include "platform/core/culture.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "services/ad_controller.h"
#include "services/fb_manager.h"

namespace {
engine::Text* TextAt(engine::GameObject* root, const char* path) {
    engine::GameObject* obj = root ? root->transform().Find(path) : nullptr;
    return obj ? obj->GetComponent<engine::Text>() : nullptr;
}
engine::GameObject* Dialog(const engine::ObjectRef& panel) {
    return panel ? panel->transform().Find("PauseDialog") : nullptr;
}
void RequestInterstitial() {
    if (AdController::instance) AdController::instance->showInterstitial();
}
}  // namespace

void GameManager::ClearHandOver() {
    if (gameData) gameData->resetGameTempVars();
}

void GameManager::PauseDialog() {
    // A match against the rival that has ended goes on to its results: pausing it now could only
    // throw the finished match away ("Play Again" reloads the court with cleared scores).
    if (!PauseDialogPanel || GameOver) return;
    PauseDialogPanel->SetActive(true);
    engine::GameObject* dialog = Dialog(PauseDialogPanel);
    engine::Ref<GameManager> self = this;
    if (dialog && tweens()) {
        // Opened again while it closes: the closing (and what it would do at its end) gives way to
        // the new opening, so the two never pull the dialog both ways and freeze it half shown.
        tweens()->Kill(dialog, false);
        dialogOpening_ = tweens()->Scale(dialog, engine::Vec3::one(), 0.2f).SetEase(engine::Ease::OutBack).OnComplete([self] {
            if (self) self->FreezeTime();
        });
    } else {
        FreezeTime();
    }
    // The buttons are wired once per scene: each click runs its handler once however often the dialog
    // opens.
    if (dialog)
        for (const auto& entry : {std::pair{"Body/ContinueBtn", &GameManager::OnContinueClick},
                                  std::pair{"Body/MenuBtn", &GameManager::OnMenuClick}}) {
            engine::GameObject* obj = dialog->transform().Find(entry.first);
            auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
            const auto handler = entry.second;
            const std::string name = std::string("GameManager.") + (handler == &GameManager::OnContinueClick ? "OnContinueClick" : "OnMenuClick");
            if (button && !button->IsBoundTo(name)) button->Bind(name, [self, handler] {
                if (self) (self.get()->*handler)();
            });
        }
    if (gameData && gameData->GameMode == PlayMode::Offline) {
        engine::Text* header = TextAt(dialog, "Header/Text");
        if (timeLeft > 0) {
            if (header) header->text = "PAUSED";
        } else if (!practiceRewardGiven_) {
            FBManager::Instance(engine())->LogPracticeCompleteEvent(gameData->UserData.UserBall, gameData->PlayerScore);
            if (header) header->text = "Game Over";
            GivePracticeReward();
            practiceRewardGiven_ = true;
        }
    }
    if (engine::Text* caption = TextAt(dialog, "Body/ContinueBtn/Text")) caption->text = timeLeft > 0 ? "Continue" : "Play Again";
}

void GameManager::FreezeTime() { engine().time().timeScale = 0; }

void GameManager::GivePracticeReward() {
    if (!gameData) return;
    const int64_t amount = 2 * static_cast<int64_t>(gameData->PlayerScore);
    gameData->UserData.Cash = SaturatingAdd(gameData->UserData.Cash, amount);
    if (CashRow) {
        if (engine::Text* t = TextAt(CashRow.get(), "Text_CashWon")) t->text = "+" + engine::FormatNumber(amount);
        CashRow->SetActive(true);
    }
    gameData->SaveUserData();
}

void GameManager::OnContinueClick() {
    // Pressed while the dialog still opens: its opening, and the freeze at its end, are cancelled.
    if (dialogOpening_) dialogOpening_.Kill(false);
    engine().time().timeScale = 1;
    engine::GameObject* dialog = Dialog(PauseDialogPanel);
    engine::Ref<GameManager> self = this;
    if (!dialog || !tweens()) {
        OnPauseClosed();
        return;
    }
    tweens()->Scale(dialog, engine::Vec3::zero(), 0.25f).OnComplete([self] {
        if (self) self->OnPauseClosed();
    });
}

void GameManager::OnPauseClosed() {
    // A match against the rival that ended while the dialog was opening goes on to its results: the
    // dialog closes and the "TIME OUT!" sequence, frozen meanwhile, finishes.
    if (timeLeft > 0 || GameOver) {
        if (PauseDialogPanel) PauseDialogPanel->SetActive(false);
        return;
    }
    ClearHandOver();
    if (gameData && !gameData->ScenesList.empty()) {
        const auto& list = gameData->ScenesList;
        size_t row = static_cast<size_t>(std::clamp<int32_t>(gameData->SelectedScene, 0, static_cast<int32_t>(list.size()) - 1));
        engine().LoadScene(list[row].SceneName);
    }
}

void GameManager::OnMenuClick() {
    if (dialogOpening_) dialogOpening_.Kill(false);
    engine().time().timeScale = 1;
    engine::GameObject* dialog = Dialog(PauseDialogPanel);
    engine::Ref<GameManager> self = this;
    if (!dialog || !tweens()) {
        LoadMenuScene();
        return;
    }
    // The scores are cleared when the dialog has closed, just before the menu loads: balls still in
    // the air may score during the closing and must not leave points behind.
    tweens()->Scale(dialog, engine::Vec3::zero(), 0.5f).OnComplete([self] {
        if (self) self->LoadMenuScene();
    });
}

void GameManager::LoadMenuScene() {
    ClearHandOver();
    engine().LoadScene("MenuScene");
    RequestInterstitial();
}

void GameManager::WireErrorBox() {
    // The close button belongs to the box's InternetError panel, bound in the court's layout; a court
    // built without it would leave the match frozen behind the box, so say so.
    engine::GameObject* close = errorInternetBox ? errorInternetBox->transform().Find("ButClose") : nullptr;
    auto* button = close ? close->GetComponent<engine::Button>() : nullptr;
    if (button && !button->IsBoundTo("InternetError.ButClose"))
        engine().log().Write("GameManager: the error box's close button has no InternetError.ButClose binding");
}

void GameManager::GoHome() {
    ClearHandOver();
    engine().time().timeScale = 1;
    engine().LoadScene("MenuScene");
    RequestInterstitial();
}

void GameManager::OnApplicationPause(bool paused) {
    auto* device = engine().Get<engine::Device>();
    if (device && device->reachability() == engine::Reachability::NotReachable) {
        engine().log().Write("Error. Check internet connection!");
        engine().time().timeScale = 0;
        if (errorInternetBox) errorInternetBox->SetActive(true);
        return;
    }
    auto* clock = engine().Get<engine::WallClock>();
    if (!clock) return;
    if (paused) {
        pauseTime = clock->LocalNow();
        return;
    }
    // The catch-up counts whole seconds from the pause that came just before, in this match, never
    // below 0. A pause seen without network recorded nothing, and its resume counts nothing: an older
    // pause, already caught up, is not counted twice.
    const std::optional<engine::DateTime> since = std::exchange(pauseTime, std::nullopt);
    if (timeLeft <= 0 || !since) return;
    const double away = clock->LocalNow() - *since;
    const int64_t s = away > 0 ? static_cast<int64_t>(away) : 0;
    timeLeft = static_cast<float>(std::max(static_cast<double>(timeLeft) - static_cast<double>(s), 1.0));
    if (TimerText) TimerText->text = std::to_string(static_cast<int>(timeLeft));
    if (!gameData) return;
    const int gain = s > 0 ? engine().random().Stream("match").Range(0, static_cast<int>(std::min<int64_t>(s, std::numeric_limits<int>::max()))) : 0;
    gameData->RivalScore = SaturatingAdd(gameData->RivalScore, gain);
    if (RivalScore) RivalScore->text = std::to_string(gameData->RivalScore);
}
