// GameOverController: the results screen ("GameOverScene") the match manager loads after a versus
// match (one-to-one, career, tournament) has timed out. In one pass when the screen starts it decides
// the result from the scores GameData holds (a tie counts as a win), updates the profile (cash prize,
// points, match counters, best score, trophies), puts a won bag into the profile, advances or ends a
// tournament cup through the stored key "RoundNow", sends the result's app event, saves the profile
// and asks for an interstitial. Then two delayed flourishes and three buttons: play again, back to
// the menu, and free cash for a video. Practice matches never come here.
#pragma once

#include <cstdint>

#include "platform/core/engine.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

class GameData;

class GameOverController : public engine::Component {
    HOOPS_COMPONENT(GameOverController)
public:
    // The stored progress of a tournament cup: straight cup wins minus one; -1 (or absent) for none.
    static constexpr const char* kRoundKey = "RoundNow";
    // A cup is won with its fifth straight win, the one that starts at round 3.
    static constexpr int32_t kCupRounds = 4;
    static constexpr double kShowAwardsDelay = 1.5;

    // Scene data.
    engine::Ref<engine::RectTransform> Canvas;  // its child "BlackEffect" is the fade-in image
    engine::ObjectRef SceneImage;               // court picture; its first child the title picture
    engine::Ref<engine::Image> UserPhoto;       // its parent is the player's panel
    engine::Ref<engine::Image> UserPhotoSub;
    engine::Ref<engine::Image> RivalPhoto;      // its parent is the rival's panel
    engine::Ref<engine::Image> RivalPhotoSub;
    engine::Ref<engine::Text> Awards;           // prize text; its parent is the prize panel (with "Text")
    engine::Ref<engine::Text> playText;         // caption of the play-again button
    engine::Ref<engine::Text> PlayerName;
    engine::Ref<engine::Text> PlayerNameSub;
    engine::Ref<engine::Text> RivalName;
    engine::Ref<engine::Text> RivalNameSub;
    engine::Ref<engine::Text> PlayerScore;
    engine::Ref<engine::Text> RivalScore;
    engine::Ref<engine::Text> WinnerText;
    engine::ObjectRef WinnerEffect;
    engine::ObjectRef FreeCashButton;
    engine::Ref<engine::Image> giftImage;
    engine::Ref<engine::Text> TrophyLast;
    engine::Ref<engine::Text> TrophyAdd;

    // Taken when the screen starts.
    engine::Ref<GameData> gameData;

    // 1.5 s after the start: the winner effect, the money particles and sound, then the prize text.
    void ShowAwards();
    engine::Routine RevealAwards();

    // The buttons.
    void PlayAgain();
    void GoToMenu();
    void GetFreeCashForVideo();

    // What the pass decided, for tests.
    bool won() const { return won_; }
    int32_t bagType() const { return bagType_; }

    void Start() override;

private:
    engine::GameObject* PrizePanel() const;
    void ShowCourt();
    void ShowPlayers();
    void CountMatch(int32_t playerScore);
    void SlidePanelsIn();
    void ApplyResult(int32_t playerScore);
    void AdvanceCup(bool won);

    bool won_ = false;
    int32_t bagType_ = 0;
};
