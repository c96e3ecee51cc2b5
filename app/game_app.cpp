/*
 * Turns command-line options into a running game and drives it frame by frame. Parsing yields
 * either a full set of options or a message for the user, and creation likewise yields an app or a
 * message. Creation loads the content, clears the game's static state, then builds the engine and
 * hands it the services in the order they depend on each other, with the scenes last. Start must
 * follow before frames are played, and quitting sends the event and saves the store. The static
 * state is shared by the whole process, so creating a second app clears what a first one was
 * using.
 */
#include "game_app.h"

#include <cstdlib>
#include <string_view>

#include "game_state/audio_manager.h"
#include "game_state/canvas_helper.h"
#include "game_state/game_data.h"
#include "game_state/modules.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/headless_recorder.h"
#include "platform/audio/sdl_mixer_backend.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/sdk/ads_direct_sdk.h"
#include "platform/sdk/ads_mediation_sdk.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/social_sdk.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_events.h"
#include "platform/web/web_client.h"
#include "rewards/free_cash_controller.h"
#include "services/ad_controller.h"
#include "services/fb_manager.h"
#include "services/tenjin_referrer.h"

#ifndef HOOPS_DATA_DIR
// Used when the build sets no folder; it is relative to the working directory.
#define HOOPS_DATA_DIR "data"
#endif

// A variable that is set but empty counts as not set. XDG_DATA_HOME of "/data" gives
// "/data/hoops"; with neither variable the folder lies in the working directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/hoops";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/hoops";
    return ".hoops-data";
}

std::variant<AppOptions, std::string> ParseArgs(int argc, const char* const* argv) {
    AppOptions o;
    o.dataDir = DefaultDataDir();
    o.configPath = std::string(HOOPS_DATA_DIR) + "/config.json";
    o.tablesDir = HOOPS_DATA_DIR;
    bool askedHeadless = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next word whatever it looks like and moves `i` past it, so `--script
        // --headless` names a script called "--headless". It returns false only at the end of the
        // line.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            askedHeadless = true;
        } else if (arg == "--frames") {
            if (!value(v)) return "--frames needs a number";
            char* end = nullptr;
            const long long frames = std::strtoll(v.c_str(), &end, 10);
            // Requires that the number ends where the word ends, so "12x" is refused.
            if (v.empty() || *end != '\0' || frames <= 0) return "--frames needs a number above 0, not \"" + v + "\"";
            o.windowFrames = frames;
        } else if (arg == "--script") {
            if (!value(o.script)) return "--script needs a file";
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return "--data-dir needs a folder";
        } else if (arg == "--config") {
            if (!value(o.configPath)) return "--config needs a file";
        } else if (arg == "--tables") {
            if (!value(o.tablesDir)) return "--tables needs a folder";
        } else if (arg == "--log") {
            if (!value(o.logPath)) return "--log needs a file";
        } else if (arg == "--seed") {
            if (!value(v)) return "--seed needs a number";
            char* end = nullptr;
            unsigned long long seed = std::strtoull(v.c_str(), &end, 10);
            // An empty word has to be refused separately: strtoull would stop at its end and give
            // 0 without complaint.
            if (v.empty() || *end != '\0') return "--seed needs a number, not \"" + v + "\"";
            o.seed = seed;
        } else if (arg == "--clock") {
            if (!value(v)) return "--clock needs a time";
            o.clock = engine::ParseIso8601(v);
            if (!o.clock) return "--clock needs a time like 2026-12-31T10:00:00Z, not \"" + v + "\"";
        } else if (arg == "--screen") {
            if (!value(v)) return "--screen needs a size";
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // The fourth conversion catches anything after the height: "480x800" fills 3 values
            // and passes, "480x800a" fills 4 and "480" only 1, and both are refused.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w <= 0 || h <= 0 ||
                w > 16384 || h > 16384)
                return "--screen needs a size like 480x800, not \"" + v + "\"";
            o.screenWidth = w;
            o.screenHeight = h;
        } else {
            return "unknown option \"" + std::string(arg) + "\"";
        }
    }
    // Decided after the loop, so the order of the options does not matter. A script implies a run
    // without a window even when `--headless` is not given.
    o.window = !askedHeadless && o.script.empty();
    o.headless = !o.window;
    if (o.windowFrames > 0 && !o.window) return "--frames is for a run in a window, not with --headless or --script";
    return o;
}

std::variant<std::unique_ptr<GameApp>, std::string> GameApp::Create(const AppOptions& options) {
    // Loaded before the static state is cleared, so a bad config or table leaves a game already in
    // this process untouched.
    auto loaded = LoadGameContent(options.configPath, options.tablesDir);
    if (auto* e = std::get_if<std::string>(&loaded)) return *e;

    std::unique_ptr<GameApp> app(new GameApp());
    app->options_ = options;
    app->content_ = std::move(std::get<GameContent>(loaded));

    // A fresh launch: the game's static state starts empty in every run of this process.
    GameData::ResetStatics();
    Modules::Reset();
    AudioManager::instance.reset();
    FBManager::instance.reset();
    TenjinReferrer::instane.reset();
    AdController::instance.reset();
    FreeCashController::instance.reset();
    CanvasHelper::ResetStatics();

    app->engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{options.seed, options.headless});
    engine::Engine& e = *app->engine_;
    if (options.quietLog) e.log().SetQuiet(true);
    // Opened before the services are made, so that what they log while starting reaches the file.
    if (!options.logPath.empty() && !e.log().OpenFile(options.logPath))
        return "--log " + options.logPath + ": cannot be opened for writing";

    // The wall clock and the web client take their time from the engine, so it moves with the
    // frames played. The engine is held by pointer inside the app, so this reference stays good
    // when the app's own pointer is moved.
    auto realNow = [&e] { return e.time().unscaledTime; };
    auto* clock = e.Provide(std::make_unique<engine::WallClock>(realNow));
    if (options.clock) clock->Set(*options.clock);
    auto* device = e.Provide(std::make_unique<engine::Device>());
    device->SetScreenSize(options.screenWidth, options.screenHeight);
    auto* input = e.Provide(std::make_unique<engine::Input>(e));
    // Must be the same size as the device's: the script runner checks clicks and sizes screenshots
    // by this one.
    input->SetScreenSize(options.screenWidth, options.screenHeight);
    e.Provide(std::make_unique<engine::UiEvents>(e));
    e.Provide(std::make_unique<engine::Tweens>(e));
    e.Provide(std::make_unique<engine::Physics>(e));
    e.Provide(engine::KeyValueStore::Open(options.dataDir, e.log()));
    auto* web = e.Provide(std::make_unique<engine::WebClient>(e.log(), realNow));
    // Polling is part of the engine's frame, so none happens while no frame runs, as during a
    // scripted pause.
    e.AddHook(engine::FramePhase::Poll, [web] { web->Poll(); });
    // A game in a window may run for hours and nothing reads its request records or old log lines
    // (the log file keeps every line): keep neither growing.
    if (options.window) {
        web->SetRecording(false);
        e.log().SetBufferLimit(2000);
    }
    // Sound only in a window; headless runs record what would play, for tests and the driver.
    std::unique_ptr<engine::AudioBackend> audio;
    if (options.window)
        audio = engine::CreateSdlMixerBackend(e.log());
    else
        audio = std::make_unique<engine::HeadlessRecorder>();
    e.Provide(std::make_unique<engine::AudioService>(e, std::move(audio)));
    // Made before the two services below, which take it by reference.
    auto* recorder = e.Provide(std::make_unique<engine::SdkEventRecorder>());
    e.Provide(std::make_unique<engine::SocialSdk>(e, *recorder));
    e.Provide(std::make_unique<engine::AttributionSdk>(*recorder));
    // Both ad back-ends; the configured `typeAd` picks the one the ad service drives.
    e.Provide(std::make_unique<engine::DirectAdsSdk>(e));
    e.Provide(std::make_unique<engine::MediationAdsSdk>(e));

    // Given the app's own content, not the local `loaded`, which was moved from and ends with this
    // function.
    RegisterScenes(e, app->content_);
    return app;
}

GameApp::~GameApp() {
    // The engine goes first: its objects' last callbacks may still read the content.
    engine_.reset();
}

void GameApp::Start() {
    // Only asks for the scene. The zero-length frame then loads it without moving game time, and
    // neither frame of Start() is in the script runner's count.
    engine_->LoadScene(kFirstScene);
    // The scene load happens at the end of a frame; the first frame of the game follows it.
    engine_->Frame(0);
    Frame();
}

// A fixed step, so a script plays the same number of frames for a given duration on a slow or a
// fast machine.
void GameApp::Frame() { engine_->Frame(kFrameStep); }

void GameApp::Frame(double realDt) { engine_->Frame(realDt); }

void GameApp::Quit() {
    engine_->SendApplicationQuit();
    // Saved after the event, so that what the game's quit callbacks put in the store is written
    // too.
    if (auto* store = engine_->Get<engine::KeyValueStore>()) store->Save();
}
