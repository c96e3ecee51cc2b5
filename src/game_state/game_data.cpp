/*
 * Takes the game from launch to its first scene and keeps the shared state alive across scene
 * loads. Start runs RunStartSequence, which reads the settings and calls LoadUserData; that either
 * posts to the game server or reads the stored profile and opens a scene after a short delay. If
 * the server load fails, the connection dialog leads back in: the offline button repeats only the
 * profile load, the other one the whole start-up. generation_ ties delayed work to the start-up
 * that scheduled it.
 */
#include "game_state/game_data.h"

#include <algorithm>
#include <cmath>

#include "game_state/audio_manager.h"
#include "game_state/modules.h"
#include "game_state/profile.h"
#include "platform/device/device.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "services/ad_controller.h"
#include "services/fb_manager.h"

engine::Ref<GameData> GameData::instance;
std::optional<std::string> GameData::OutsideCommand;

namespace {
constexpr const char* kProfileKey = "userDataLocal";
// Bounded retries of the server profile load: three attempts in all, 1 s and then 2 s apart.
constexpr int kMaxUserDataAttempts = 3;
}  // namespace

void GameData::ResetStatics() {
    instance.reset();
    OutsideCommand.reset();
}

void GameData::Awake() {
    // A later GameData, as when its scene is loaded again, gives way to the first one. The return
    // is needed because this component belongs to the object just destroyed.
    if (instance && instance.get() != this) {
        engine().DestroyImmediate(gameObject());
        return;
    }
    engine().DontDestroyOnLoad(gameObject());
    instance = this;
}

void GameData::Start() { RunStartSequence(); }

void GameData::RunStartSequence() {
    auto& eng = engine();
    // A new start-up: what the previous one still had pending (a retry, the first scene) is dropped.
    ++generation_;
    // Each start-up gets its full number of attempts, also after connect-again.
    userDataAttempts_ = 0;
    CancelInvoke("LoadUserData");
    CancelInvoke("OpenFirstScene");
    auto* device = eng.Get<engine::Device>();
    auto* store = eng.Get<engine::KeyValueStore>();

    eng.log().Write("SystemMemorySize: " + std::to_string(device ? device->systemMemoryMB() : 0) + " MB");
    if (clearStoredKeys && store) {
        store->DeleteAll();
        store->Save();
    }
    Modules::listPlayerFake = listPlayerFake;
    if (device) device->SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    FBManager::Instance(eng)->Init();
    UserData = UserDataModel{};
    // Must be set before LoadUserData below, because PostCommand copies these headers into each
    // request.
    Header = {{"Content-Type", "application/json"}};

    if (auto* tweens = eng.Get<engine::Tweens>()) {
        engine::GameObject* indicator = eng.Find("LoadingIndicator");
        engine::GameObject* rays = indicator ? indicator->transform().Find("Rays") : nullptr;
        if (rays) {
            // One turn of 360 degrees takes 0.75 s, or 480 degrees a second; linear easing and the
            // restarting loop join the turns without a visible stop.
            tweens->LocalRotate(rays, {0, 0, -360}, 0.75f, engine::RotateMode::FastBeyond360)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Restart);
        }
    }

    Music = StoredVolume("MusicVolume");
    Sounds = StoredVolume("SoundsVolume");
    SpecialEfects = store && store->HasKey("SpecialEffects") ? store->GetInt("SpecialEffects", 1) : 1;
    // Assumed until a load or CheckInternet shows otherwise. Together with isFBConnected it sends
    // LoadUserData to the server.
    isOnline = true;
    LoadUserData();
}

float GameData::StoredVolume(const char* key) {
    constexpr float kDefault = 0.75f;
    auto* store = engine().Get<engine::KeyValueStore>();
    if (!store || !store->HasKey(key)) return kDefault;
    float v = store->GetFloat(key, kDefault);
    // A finite value is pulled to the nearest end, so 1.4 becomes 1 and -0.2 becomes 0, while NaN
    // or infinity gives 0.75. Only the returned value is corrected; the stored one stays until
    // SaveSettings writes it.
    if (!std::isfinite(v) || v < 0 || v > 1) {
        engine().log().Write(std::string("Stored ") + key + " is out of range; using " + (std::isfinite(v) ? "the nearest volume" : "0.75"));
        v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : kDefault;
    }
    return v;
}

void GameData::LoadUserData() {
    auto& eng = engine();
    const int ballCount = static_cast<int>(Balls.size());
    if (isOnline && isFBConnected) {
        // Counted before the request goes out, so the first error reply finds 1 here, which is
        // also its retry delay in seconds.
        ++userDataAttempts_;
        ServerCommand command{"GetUserData", UserData.UserFBID, ProfileToJson(UserData)};
        auto request = PostCommand(command);
        engine::Ref<GameData> self = this;
        // The reply arrives in a later frame, so both callbacks hold a Ref and test it before use.
        // The failure callback passes true: a transfer that fails goes to the dialog without a
        // retry.
        StartCoroutine(WaitForRequest(
            request, [self](std::string reply) { if (self) self->OnUserDataReceived(std::move(reply)); },
            [self] { if (self) self->OnUserDataAttemptFailed(true); }));
        GetUserRank();
        eng.log().Write("have internet");
    } else {
        auto* store = eng.Get<engine::KeyValueStore>();
        // A first launch, or a run without a store, reads the built-in default profile through the
        // same path.
        std::string text = store && store->HasKey(kProfileKey) ? store->GetString(kProfileKey) : kDefaultProfileJson;
        auto profile = ReadProfile(text, ballCount, eng.log());
        if (!profile) {
            // Keep the unreadable text aside (never over an earlier one) and clear the key in the same
            // save, so the next launch starts normally and nothing is lost.
            std::string aside = std::string(kProfileKey) + ".unreadable";
            // Looks for a free key: "userDataLocal.unreadable" first, then the same name ending in
            // 2, 3 and so on.
            for (int n = 2; store && store->HasKey(aside); ++n)
                aside = std::string(kProfileKey) + ".unreadable" + std::to_string(n);
            eng.log().Write("Stored profile is unreadable; kept as " + aside + ", starting from the default profile");
            if (store) {
                store->SetString(aside, text);
                store->DeleteKey(kProfileKey);
                store->Save();
            }
            profile = ReadProfile(kDefaultProfileJson, ballCount, eng.log());
        }
        // After the fallback above, this relies on the built-in default profile being readable; a
        // change to that text must keep it so.
        UserData = std::move(*profile);
        UserData.UserName = "Guest (You)";
        // Local play always uses the guest identity, whatever the stored profile says. The id "0"
        // is one LoadUserImage refuses, so no picture is requested for it.
        UserData.UserFBID = "0";
        if (UserData.cards.empty()) UserData.cards.assign(13, 0);

        engine::GameObject* logo = eng.Find("LogoImage");
        auto* tweens = eng.Get<engine::Tweens>();
        engine::Ref<GameData> self = this;
        const uint64_t generation = generation_;
        // CancelInvoke stops only the Invoke variant below, not the logo tween, so the captured
        // generation keeps a tween of an earlier start-up from opening a scene.
        auto open = [self, generation] {
            if (self && self->generation_ == generation) self->OpenFirstScene();
        };
        if (logo && tweens) {
            tweens->MoveY(logo, 80.0f, 0.75f).SetDelay(0.5f).OnComplete(open);
        } else {
            // Without a logo or tweens the wait is the same: 0.5 s delay plus 0.75 s movement
            // makes 1.25 s.
            Invoke("OpenFirstScene", 1.25, open);
        }
    }
    // Comes after the local read, which replaces the whole of UserData and would wipe these
    // values.
    if (unlockAll) {
        UserData.Cash = 999999999;
        UserData.Trophies = 999999999;
        UserData.TrophiesMax = 999999999;
    }
}

void GameData::OpenFirstScene() {
    // A profile whose Tutorial is still 0 goes straight to the court instead of the menu.
    engine().LoadScene(UserData.Tutorial != 0 ? "MenuScene" : "StageB01");
    engine().log().Write("no internet");
}

void GameData::OnUserDataAttemptFailed(bool transferFailed) {
    // Only unusable replies are retried. Attempts 1 and 2 schedule another load; the third fails
    // the comparison with 3 and falls through to the dialog.
    if (!transferFailed && userDataAttempts_ < kMaxUserDataAttempts) {
        double delay = userDataAttempts_;  // 1 s after the first error reply, 2 s after the second
        const uint64_t generation = generation_;
        Invoke("LoadUserData", delay, [this, generation] {
            // CheckInternet may have cleared isOnline during the delay; loading now would then
            // take the local branch, so the retry is dropped.
            if (generation_ == generation && isOnline) LoadUserData();
        }, engine::TimeMode::Real);
        return;
    }
    engine().log().Write(transferFailed ? "GetUserData failed: the game server can't be reached"
                                        : "GetUserData failed three times: the game server can't be reached");
    // Cleared before the dialog opens, so that the offline button's LoadUserData reads the local
    // profile instead of asking the server again.
    isOnline = false;
    ShowConnectionDialog();
}

void GameData::FixedUpdate() {
    if (!OutsideCommand) return;
    if (*OutsideCommand == "FBCONNECT") {
        // The word is cleared before it is acted on, so one command is handled once and not again
        // at the next fixed step. A word that matches neither branch stays set.
        OutsideCommand.reset();
        engine().LoadScene("MenuScene");
    } else if (*OutsideCommand == "NOINTERNET") {
        OutsideCommand.reset();
        ShowConnectionDialog();
    }
}

int GameData::getLeague() const {
    if (ScenesList.empty()) return 1;
    // Expects the courts in rising order of trophyOpen, because the first one still closed
    // decides. With courts opening at 0, 200 and 400 for leagues 1, 2 and 3, a player with 250
    // trophies stops at the third and gets 3 - 1 = 2.
    for (const auto& court : ScenesList)
        if (court.trophyOpen > UserData.Trophies) return court.league - 1;
    return ScenesList.back().league;
}

void GameData::resetGameTempVars() {
    RivalScore = 0;
    PlayerScore = 0;
    RivalName = "Guest (Rival)";
    RivalFBID = "0";
}

void GameData::ShowRewarded() {
    if (auto* ads = AdController::instance.get()) ads->showRewardVideo();
}

void GameData::ShowInterstitial(bool fromFreeCash) {
    auto& log = engine().log();
    AdController* ads = AdController::instance.get();
    log.Write("ShowInterstitial");
    FBManager* fb = FBManager::Instance(engine());
    // Requests from the free-cash side skip both the call count and the cooldown.
    if (fromFreeCash) {
        fb->LogInterstitialShownEvent("FreeCash");
        if (ads) ads->showInterstitial();
        return;
    }
    log.Write("interstitialCallsNumber: " + std::to_string(interstitialCallsNumber));
    fb->LogInterstitialShownEvent("Level");
    ++interstitialCallsNumber;
    log.Write("interstitialCallsNumber: " + std::to_string(interstitialCallsNumber));
    log.Write(std::string("timerTicked: ") + (timerTicked ? "True" : "False"));
    // The first level request only counts; from the second on an ad is shown, unless the cooldown
    // is still running.
    if (interstitialCallsNumber >= 2 && timerTicked) {
        StartCoroutine(InterstitialCooldown(), "InterstitialCooldown");
        if (ads) ads->showInterstitial();
    }
}

engine::Routine GameData::InterstitialCooldown() {
    timerTicked = false;
    interstitialTimer = 0;
    // Adds up frame times, so the pause follows game time: at 60 frames a second it lasts about
    // 1800 frames. timerTicked stays false throughout and blocks level ads.
    while (interstitialTimer < 30) {
        co_await engine::NextFrame();
        interstitialTimer += static_cast<float>(engine().time().deltaTime);
    }
    timerTicked = true;
}

// ---- the connection dialog ----

void GameData::ShowConnectionDialog() {
    auto& eng = engine();
    if (AudioManager::instance) AudioManager::instance->PlaySoundEffect(SoundEffect::Error);
    engine::GameObject* canvas = eng.Find("Canvas");
    engine::GameObject* dialog = eng.Instantiate(InternetDialog, canvas);
    // Stored even when null, so the handlers that later destroy the dialog test the result of this
    // attempt and not an older dialog.
    internetDialogInstance = dialog;
    if (!dialog) {
        eng.log().Write("Connection dialog template is missing");
        return;
    }
    engine::GameObject* panel = dialog->transform().Find("InternetDialog");
    if (!panel) return;
    if (auto* b = panel->transform().Find("OfflineButton"))
        if (auto* button = b->GetComponent<engine::Button>())
            button->Bind("GameData.OnOfflineClick", [this] { OnOfflineClick(); });
    if (auto* b = panel->transform().Find("ConnectAgain"))
        if (auto* button = b->GetComponent<engine::Button>())
            button->Bind("GameData.OnConnectAgainClick", [this] { OnConnectAgainClick(); });
    if (auto* tweens = eng.Get<engine::Tweens>())
        tweens->Scale(panel, 1.0f, 0.2f).SetEase(engine::Ease::OutBack).SetDelay(0.5f);
}

void GameData::OnOfflineClick() { PlayOffline(); }
void GameData::OnConnectAgainClick() { RestartScene(); }

void GameData::HideDialogThen(std::function<void()> then) {
    engine::GameObject* dialog = internetDialogInstance.get();
    engine::GameObject* panel = dialog ? dialog->transform().Find("InternetDialog") : nullptr;
    auto* tweens = engine().Get<engine::Tweens>();
    // With nothing to animate the follow-up runs at once, inside this call; otherwise it runs when
    // the 0.2 s shrink completes. Callers must cope with both.
    if (!panel || !tweens) {
        then();
        return;
    }
    tweens->Scale(panel, 0.0f, 0.2f).OnComplete(std::move(then));
}

void GameData::PlayOffline() {
    engine::Ref<GameData> self = this;
    HideDialogThen([self] { if (self) self->OnOfflineHidden(); });
}

void GameData::RestartScene() {
    engine::Ref<GameData> self = this;
    HideDialogThen([self] { if (self) self->OnConnectAgainHidden(); });
}

void GameData::OnOfflineHidden() {
    if (internetDialogInstance) engine().Destroy(internetDialogInstance.get());
    // Repeats the profile load alone, keeping settings, generation and isOnline as they are.
    LoadUserData();
}

void GameData::OnConnectAgainHidden() {
    if (internetDialogInstance) engine().Destroy(internetDialogInstance.get());
    // Sets isOnline again and raises the generation, so replies still due from the earlier
    // start-up are ignored.
    RunStartSequence();
}
