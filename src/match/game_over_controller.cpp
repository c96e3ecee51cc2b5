#include "match/game_over_controller.h"

#include <algorithm>
#include <string>

#include "game_state/audio_manager.h"
#include "game_state/game_data.h"
#include "game_state/modules.h"
#include "match/opponent_manager.h"
#include "platform/anim/particle_system.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "rewards/bags.h"
#include "services/ad_controller.h"
#include "services/fb_manager.h"

namespace {

engine::GameObject* ParentOf(const engine::Component* c) { return c ? c->transform().parent() : nullptr; }

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

// The court row of the match, or an empty row (with a log line) when SelectedScene names none.
GameData::Scenes CourtOf(const GameData& gd, engine::Log& log) {
    if (gd.SelectedScene >= 0 && gd.SelectedScene < static_cast<int32_t>(gd.ScenesList.size()))
        return gd.ScenesList[static_cast<size_t>(gd.SelectedScene)];
    log.Write("GameOverScene: SelectedScene " + std::to_string(gd.SelectedScene) + " is no court");
    return {};
}

constexpr engine::Color kTrophyGain{41.0f / 255.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kTrophyLoss{1.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

engine::GameObject* GameOverController::PrizePanel() const { return ParentOf(Awards.get()); }

void GameOverController::Start() {
    auto& eng = engine();
    // 1. The result: a tie counts as a win.
    gameData = GameData::instance;
    if (!gameData) {
        eng.log().Write("GameOverScene: no GameData; no result to show");
        return;
    }
    GameData& gd = *gameData;
    const int32_t p = gd.PlayerScore, r = gd.RivalScore;
    won_ = !(p < r);

    // 2. Pictures are shared and freed when their last holder (mostly the court just unloaded) lets
    //    go, so nothing is left to unload by hand. The fade-in and the menu music.
    if (auto* tweens = eng.Get<engine::Tweens>())
        if (engine::Image* black = screen_layout::BlackEffectOf(Canvas.get()))
            engine::ColorFade(*tweens, black, engine::Color{0, 0, 0, 0}, 1.0f).SetEase(engine::Ease::Linear);
    if (AudioManager::instance) AudioManager::instance->PlayMusic(MusicTrack::MenuMusic);

    // 3 to 6. Who played where.
    ShowCourt();
    ShowPlayers();
    SetText(PlayerScore, std::to_string(p));
    SetText(RivalScore, std::to_string(r));

    // 7. The match counters.
    CountMatch(p);

    // 8. The court's prize, shown on a loss too.
    const GameData::Scenes court = CourtOf(gd, eng.log());
    SetText(Awards, std::to_string(2 * static_cast<int64_t>(court.entryFee)) + "\n\r");

    // 9.
    SlidePanelsIn();

    // 10. The bag: a won one goes into the profile's first empty slot; a loss only draws its type.
    const int32_t league = gd.SelectedScene + 1;
    if (BagService::instance) {
        bagType_ = BagService::instance->getGiftWin(p >= r, league);
    } else {
        eng.log().Write("GameOverScene: no bag service; no bag this match");
        bagType_ = 0;
    }

    // 11, 12. Trophies, the app event and the cup.
    SetText(TrophyLast, std::to_string(gd.UserData.Trophies));
    ApplyResult(p);

    // 13.
    engine::Ref<GameOverController> self = this;
    Invoke("ShowAwards", kShowAwardsDelay, [self] {
        if (self) self->ShowAwards();
    });

    // 14. The video offer is for winners.
    if (!won_ && FreeCashButton) FreeCashButton->SetActive(false);

    // 15. The drawn bag's picture, also when no bag went into the profile.
    if (giftImage && BagService::instance) {
        const auto& images = BagService::instance->giftImages;
        if (bagType_ >= 0 && bagType_ < static_cast<int32_t>(images.size()))
            giftImage->sprite = images[static_cast<size_t>(bagType_)];
    }

    // 16, 17.
    gd.SaveUserData();
    if (AdController::instance) AdController::instance->showInterstitial();

    // 18. A cup match goes on to the cup, not to another prize.
    if (Modules::isInTournament) {
        if (engine::GameObject* panel = PrizePanel()) panel->SetActive(false);
        SetText(playText, "Continue");
    }
}

void GameOverController::ShowCourt() {
    const GameData::Scenes court = CourtOf(*gameData, engine().log());
    if (!SceneImage) return;
    if (auto* image = SceneImage->GetComponent<engine::Image>()) image->sprite = court.SceneImage;
    if (engine::GameObject* title = SceneImage->transform().GetChild(0))
        if (auto* image = title->GetComponent<engine::Image>()) {
            image->SetEnabled(court.TitleImage != nullptr);
            if (court.TitleImage) image->sprite = court.TitleImage;
        }
}

void GameOverController::ShowPlayers() {
    const GameData& gd = *gameData;
    if (!Modules::myFBId.empty()) {
        SetText(PlayerName, Modules::myFBName);
        if (UserPhoto) UserPhoto->sprite = Modules::myFBAvatar;
    } else {
        SetText(PlayerName, gd.UserData.UserName);
        if (UserPhoto) UserPhoto->sprite = gd.UserPhoto;
    }
    const int32_t fake = Modules::indexFakePlayer;
    if (fake >= 0 && fake < static_cast<int32_t>(Modules::listPlayerFake.size())) {
        const FakePlayer& row = Modules::listPlayerFake[static_cast<size_t>(fake)];
        if (RivalPhoto) RivalPhoto->sprite = row.avatarPlayer;
        SetText(RivalName, row.namePlayer);
    } else {
        // -1 names the server's player; any other index outside the list is read the same way
        // rather than past its end.
        if (fake != -1) engine().log().Write("GameOverScene: no fake player " + std::to_string(fake));
        if (RivalPhoto) RivalPhoto->sprite = gd.RivalPhoto;
        SetText(RivalName, gd.RivalName);
    }
    if (UserPhotoSub && UserPhoto) UserPhotoSub->sprite = UserPhoto->sprite;
    if (RivalPhotoSub && RivalPhoto) RivalPhotoSub->sprite = RivalPhoto->sprite;
    if (PlayerNameSub && PlayerName) PlayerNameSub->text = PlayerName->text;
    if (RivalNameSub && RivalName) RivalNameSub->text = RivalName->text;
}

void GameOverController::CountMatch(int32_t playerScore) {
    GameData& gd = *gameData;
    UserDataModel& u = gd.UserData;
    const GameData::Scenes court = CourtOf(gd, engine().log());
    const int64_t prize = Modules::isInTournament ? 0 : 2 * static_cast<int64_t>(court.entryFee);
    switch (gd.GameMode) {
        case PlayMode::Career:
            if (won_) {
                u.Cash = SaturatingAdd(u.Cash, prize);
                u.Points = SaturatingAdd(u.Points, court.ScenePointsPrize);
                u.Winings = SaturatingAdd(u.Winings, 1);
            }
            u.Played = SaturatingAdd(u.Played, 1);
            u.RaceRecord = std::max(u.RaceRecord, playerScore);
            break;
        case PlayMode::Race:
            // A one-to-one loss counts nothing; a win is saved at once and again at the end.
            if (!won_) break;
            u.Cash = SaturatingAdd(u.Cash, prize);
            u.Winings = SaturatingAdd(u.Winings, 1);
            u.Played = SaturatingAdd(u.Played, 1);
            u.RaceRecord = std::max(u.RaceRecord, playerScore);
            gd.SaveUserData();
            break;
        case PlayMode::Offline:
            // Practice ends in the court's own pause dialog; a practice match that got here anyway
            // counts nothing.
            engine().log().Write("GameOverScene: a practice match has no results");
            break;
    }
}

void GameOverController::SlidePanelsIn() {
    // The prize panel is placed again by the result (ApplyResult) in this same pass; a tween reads
    // its start when it starts, so where the panel ends up follows from its anchors.
    screen_layout::SlidePanelsIn(engine(), ParentOf(UserPhoto.get()), ParentOf(RivalPhoto.get()), PrizePanel(), 40, 0.3f);
}

void GameOverController::ApplyResult(int32_t playerScore) {
    GameData& gd = *gameData;
    UserDataModel& u = gd.UserData;
    const GameData::Scenes court = CourtOf(gd, engine().log());
    const int league = gd.SelectedScene + 1;
    FBManager* fb = FBManager::Instance(engine());
    const float side = won_ ? -1.0f : 1.0f;  // the winner's side: the player's on the left
    if (WinnerText) screen_layout::SetLocalPosition(WinnerText->gameObject(), {112 * side, -80, 0});
    screen_layout::SetLocalPosition(WinnerEffect.get(), {112 * side, 0, 0});
    screen_layout::SetLocalPosition(PrizePanel(), {115 * side, -100, 0});
    if (won_) {
        if (fb) fb->LogCareerCompleteEvent(league, u.UserBall, playerScore, bagType_);
        u.Trophies = SaturatingAdd(u.Trophies, court.trophyWin);
        u.TrophiesMax = std::max(u.TrophiesMax, u.Trophies);
        SetText(TrophyAdd, " +" + std::to_string(court.trophyWin));
        if (TrophyAdd) TrophyAdd->color = kTrophyGain;
    } else {
        if (fb) fb->LogCareerFailEvent(league, u.UserBall, playerScore);
        // Trophies never go below 0; the change shown is what was really taken.
        int64_t removed = court.trophyLose;
        int64_t left = static_cast<int64_t>(u.Trophies) - court.trophyLose;
        if (left < 0) {
            removed = std::max<int64_t>(0, removed + left);
            left = 0;
        }
        u.Trophies = static_cast<int32_t>(left);
        SetText(TrophyAdd, removed == 0 ? std::string() : " -" + std::to_string(removed));
        if (TrophyAdd) TrophyAdd->color = kTrophyLoss;
    }
    if (Modules::isInTournament) AdvanceCup(won_);
}

void GameOverController::AdvanceCup(bool won) {
    auto* store = engine().Get<engine::KeyValueStore>();
    int32_t round = -1;
    if (won) {
        const int32_t next = Modules::tempRound + 1;
        if (next < kCupRounds) {
            round = next;
        } else {
            // The fifth straight win: the cup's bag is due and the next cup starts from round one.
            Modules::getRewardBag = true;
        }
    }
    if (!store) return;
    store->SetInt(kRoundKey, round);
    store->Save();
}

void GameOverController::ShowAwards() {
    if (WinnerEffect) WinnerEffect->SetActive(true);
    if (Awards)
        if (engine::GameObject* particles = Awards->transform().Find("MoneyParticle"))
            if (auto* ps = particles->GetComponent<engine::ParticleSystem>()) ps->Play();
    if (AudioManager::instance) AudioManager::instance->PlaySoundEffect(SoundEffect::BonusMoney);
    StartCoroutine(RevealAwards(), "RevealAwards");
}

engine::Routine GameOverController::RevealAwards() {
    if (Awards) Awards->gameObject()->SetActive(true);
    if (engine::GameObject* panel = PrizePanel())
        if (engine::GameObject* label = panel->transform().Find("Text")) label->SetActive(true);
    co_return;
}

void GameOverController::PlayAgain() {
    if (!gameData) return;
    GameData& gd = *gameData;
    gd.resetGameTempVars();
    switch (gd.GameMode) {
        case PlayMode::Race:
            engine().LoadScene("OpponentsScene");
            break;
        case PlayMode::Career:
            if (Modules::isInTournament) {
                // After a lost cup match the menu reopens the cup; after a won cup it opens the bag.
                Modules::autoShowTournament = !Modules::getRewardBag;
                engine().LoadScene("MenuScene");
            } else {
                engine().LoadScene("RoomSelectorScene");
            }
            break;
        case PlayMode::Offline:
            engine().LoadScene("MenuScene");
            break;
    }
}

void GameOverController::GoToMenu() {
    if (!gameData) return;
    gameData->resetGameTempVars();
    engine().LoadScene("MenuScene");
}

void GameOverController::GetFreeCashForVideo() {
    if (FreeCashButton) FreeCashButton->SetActive(false);
    if (gameData) gameData->ShowRewarded();
}
