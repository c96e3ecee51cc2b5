// The game process: command-line options, the engine with every service it runs on, the loaded content
// and the registered scenes. main() runs the game through it in a window or headless, the automation
// driver headless, and the component tests build one on a temporary data folder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "content/game_content.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"

struct AppOptions {
    // Headless (the default here, for tests and the driver) or in a window. The command line plays in
    // a window unless it asks for --headless or a --script.
    bool headless = true;
    bool window = false;
    int64_t windowFrames = 0;  // --frames N: a window run closes itself after N frames (0: never)
    std::string script;      // --script FILE ("-" for standard input)
    std::string dataDir;     // --data-dir: the folder of the store
    std::string configPath;  // --config: replaces data/config.json
    std::string tablesDir;   // where balls.json, courts.json and fake_players.json are read
    uint64_t seed = 1;
    std::optional<engine::DateTime> clock;
    int screenWidth = 480;   // headless: the screen in pixels; in a window: its size in points
    int screenHeight = 800;
    std::string logPath;
    bool quietLog = false;   // tests: keep log lines in memory only
};

// The options, or a message for a bad command line.
std::variant<AppOptions, std::string> ParseArgs(int argc, const char* const* argv);
// $XDG_DATA_HOME/hoops, or ~/.local/share/hoops.
std::string DefaultDataDir();

class GameApp {
public:
    // Loads the content and builds the engine; one message naming the file and the fault on failure.
    static std::variant<std::unique_ptr<GameApp>, std::string> Create(const AppOptions& options);
    ~GameApp();

    engine::Engine& engine() { return *engine_; }
    const GameContent& content() const { return content_; }
    const AppOptions& options() const { return options_; }

    // Loads the start-up scene and runs the first frame.
    void Start();
    // One frame of 1/60 s (headless runs, the driver).
    void Frame();
    // One frame of `realDt` seconds of real time (a window's loop, which measures it).
    void Frame(double realDt);
    // Closing the game: the quit event to every component, then the store's pending writes to disk,
    // as a phone's key-value store flushes when the application ends.
    void Quit();
    static constexpr double kFrameStep = 1.0 / 60.0;

private:
    GameApp() = default;
    AppOptions options_;
    GameContent content_;
    std::unique_ptr<engine::Engine> engine_;
};
