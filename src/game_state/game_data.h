// GameData: the one shared game-state store. Its component sits in "PreloaderScene"; the first
// instance survives every scene load and runs the start-up: settings, the profile load (local or from
// the game server), and the first scene. It also polls the command word other scenes leave for it,
// shows the connection dialog, and offers the small shared operations (league, hand-over reset, ads).
// Storing the profile and talking to the game server live here too (game_data_server.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_state/records.h"
#include "platform/core/engine.h"
#include "platform/image/picture.h"
#include "platform/web/web_client.h"

class GameData : public engine::Component {
    HOOPS_COMPONENT(GameData)
public:
    using UserDataModel = ::UserDataModel;
    using Ball = game_records::Ball;
    using Scenes = game_records::Scenes;
    using ServerCommand = ::ServerCommand;

    static engine::Ref<GameData> instance;
    static std::optional<std::string> OutsideCommand;

    // Configured (set by the scene builder from the settings and tables).
    bool clearStoredKeys = false;
    engine::SpritePtr bgMystery;
    std::vector<Ball> Balls;
    std::vector<Scenes> ScenesList;
    std::string serverURL;
    std::string graphURL;  // root address of the social network's picture endpoint
    int32_t DailyBonus = 3000;
    int32_t HourlyBonus = 250;
    int32_t RewardedVideoBonus = 50;
    int32_t ShortAdBonus = 100;
    bool isFBConnected = false;
    bool FBFirstLogin = false;
    bool unlockAll = false;
    std::vector<FakePlayer> listPlayerFake;
    engine::Prefab InternetDialog;
    engine::Prefab fireEffect;
    engine::Prefab fireExplosion;
    engine::Prefab perfectEffect;

    // Settings.
    float Music = 1;
    float Sounds = 1;
    int32_t SpecialEfects = 1;

    // The profile and the match hand-over.
    UserDataModel UserData;
    int32_t PlayerScore = 0;
    engine::SpritePtr UserPhoto;
    std::string RivalName;
    std::string RivalFBID;
    int32_t RivalScore = 0;
    engine::SpritePtr RivalPhoto;
    bool UpdateGui = true;
    bool isOnline = false;
    int32_t SelectedScene = 0;
    PlayMode GameMode = PlayMode::Offline;
    engine::Ref<engine::GameObject> internetDialogInstance;
    float interstitialTimer = 0;
    int32_t interstitialCallsNumber = 0;
    bool timerTicked = true;
    std::map<std::string, std::string> Header;

    // Shared operations.
    int getLeague() const;
    void resetGameTempVars();
    void ShowRewarded();
    void ShowInterstitial(bool fromFreeCash);
    void ShowConnectionDialog();
    void PlayOffline();
    void RestartScene();

    // Persistence and the game server.
    void SaveUserData();
    void SaveSettings();
    void GetUserRank();
    // Waits for a started request; hands the reply text to `callback` when it finished without an
    // error, and calls `onFailure` (when given) when it failed. A reply to a request of an earlier
    // start-up generation (before connect-again) is dropped.
    engine::Routine WaitForRequest(std::shared_ptr<engine::WebRequest> request,
                                   std::function<void(std::string)> callback,
                                   std::function<void()> onFailure = {});
    void LoadUserImage(std::string socialId, std::function<void(engine::SpritePtr)> callback);
    void CheckInternet(float delay, std::function<void(bool)> callback);
    // Sends one command to the game server with the request form every command uses.
    std::shared_ptr<engine::WebRequest> PostCommand(const ServerCommand& command);

    void OnUserDataReceived(std::string reply);
    void OnUserDataSaved(std::string reply);
    void OnUserRankReceived(std::string reply);
    void SetUserPhoto(engine::SpritePtr picture);

    // Called once per launch by the app before the first scene: back to the state of a fresh process.
    static void ResetStatics();

    // Engine callbacks.
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void RunStartSequence();
    float StoredVolume(const char* key);
    void LoadUserData();
    void OpenFirstScene();
    void OnOfflineClick();
    void OnConnectAgainClick();
    void OnOfflineHidden();
    void OnConnectAgainHidden();
    void OnUserDataAttemptFailed(bool transferFailed);
    void HideDialogThen(std::function<void()> then);
    engine::Routine InterstitialCooldown();
    engine::Routine CheckInternetRoutine(float delay, std::function<void(bool)> callback);
    engine::Routine LoadUserImageRoutine(std::string url, std::function<void(engine::SpritePtr)> callback);

    uint64_t generation_ = 0;
    int userDataAttempts_ = 0;
};

// Shared truth of a reply: it failed when it contains the lower-case word "error" or is empty.
bool IsGoodReply(const std::string& reply);
