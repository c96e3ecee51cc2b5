// OpponentManager: the rival search screen ("OpponentsScene") every versus match passes through before
// its court. It shows the court, the prize and the player, scrolls a strip where the rival will
// appear, asks the game server for a random real player ("GetRandomUser"), and after a drawn wait of
// 2 to 4 s reveals either the server's player or one of the configured fake players. The choice goes
// to the match through GameData (RivalName, RivalFBID, RivalPhoto) and Modules::indexFakePlayer; the
// court scene loads 1.72 s after the reveal. The match itself is always played against the computer.
//
// Also here: the small conversion from "local" UI positions to anchored positions that this screen
// and the results screen use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/image/picture.h"
#include "platform/json/json_record.h"

namespace engine {
class Image;
class RectTransform;
class Text;
struct WebRequest;
}  // namespace engine

class GameData;

// The reply record of "GetRandomUser".
struct RivalData {
    std::string UserName;
    std::string UserFBID;
};

template <>
struct engine::json::Fields<RivalData> {
    static constexpr auto list = std::make_tuple(engine::json::Field("UserName", &RivalData::UserName),
                                                 engine::json::Field("UserFBID", &RivalData::UserFBID));
};

class OpponentManager : public engine::Component {
    HOOPS_COMPONENT(OpponentManager)
public:
    // The name the server's player carries until a reply names it.
    static constexpr const char* kGuestRival = "Guest (Rival)";
    // The random stream of this screen's draws (the wait, the reply draw, the rival, the fake row).
    static constexpr const char* kRandomStream = "opponents";
    // From the reveal to the court: the pulse's 1 s delay and 6 halves of 0.12 s.
    static constexpr float kPulseDelay = 1.0f;
    static constexpr float kPulseHalf = 0.12f;
    static constexpr int kPulseLoops = 6;

    // Scene data.
    engine::Ref<engine::RectTransform> Canvas;  // its child "BlackEffect" is the fade-in image
    engine::Ref<engine::Image> SceneImage;      // its first child holds the court's title picture
    engine::Ref<engine::Image> UserPhoto;       // its parent is the player's panel
    engine::Ref<engine::Image> RivalPhoto;      // its parent is the rival's panel
    engine::ObjectRef Mask;                     // the searching strip; its child "Image" scrolls
    engine::Ref<engine::Text> Awards;           // its parent is the prize panel
    engine::Ref<engine::Text> PlayerName;
    engine::Ref<engine::Text> RivalName;
    engine::Ref<engine::RectTransform> BlaskEff;  // laid out by the scene; nothing here moves it

    // Taken when the screen starts.
    engine::Ref<GameData> gameData;
    bool rivalFound = false;

    // The reveal after `waitSeconds` of game time; loads the court when the name's pulse ends.
    engine::Routine RevealRival(int waitSeconds);
    void LoadMatchScene();
    // The searching sound, again every 0.25 s until the rival is revealed.
    void PlayFindingSound();
    // The handlers given to GameData for the reply and for the rival's picture.
    void OnRandomUserReceived(std::string reply);
    void SetRivalPhoto(engine::SpritePtr picture);

    // What the set-up drew, for tests and the log: the wait before the reveal, and whether the
    // server's reply is read at all.
    int drawnWait() const { return drawnWait_; }
    bool replyAwaited() const { return replyAwaited_; }

    void Start() override;

private:
    engine::GameObject* PrizePanel() const;
    void PulseThenLoad();

    std::shared_ptr<engine::WebRequest> request_;
    int drawnWait_ = 0;
    bool replyAwaited_ = false;
};

// Positions in a UI layout as the screens speak of them. The layout places an object by its anchored
// position; a "local" position is where its pivot stands relative to its parent's pivot, which also
// depends on the anchors. These write the anchored position that puts the pivot there (an object
// without a rect transform gets its transform's local position).
namespace screen_layout {
engine::Vec2 LocalPosition(const engine::GameObject* obj);
void SetLocalX(engine::GameObject* obj, float x);
void SetLocalY(engine::GameObject* obj, float y);
void SetLocalPosition(engine::GameObject* obj, engine::Vec3 position);
// Half the screen's width and height in pixels, each an integer division toward zero.
int HalfScreenWidth(const engine::Engine& engine);
int HalfScreenHeight(const engine::Engine& engine);
// The image the screens fade in: the child "BlackEffect" of the canvas, directly or under the
// canvas's content holder.
engine::Image* BlackEffectOf(const engine::RectTransform* canvas);
// Both screens' entrance: the player's panel put half a screen to the left, the rival's half a
// screen to the right, the prize panel half a screen down; then they move in `seconds` to anchored
// x -sideX and +sideX and anchored y -100.
void SlidePanelsIn(engine::Engine& engine, engine::GameObject* playerPanel, engine::GameObject* rivalPanel,
                   engine::GameObject* prizePanel, float sideX, float seconds);
}  // namespace screen_layout
