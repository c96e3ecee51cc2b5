// Runs a parsed script against a started game, the way a person would play it: it presses buttons
// through the pointer, lets frames pass, moves the wall clock, and reads what the game shows. Only
// `scene`, `set` and `kv` reach into the game directly; they stand for a test's set-up.
//
// `print` output goes to `out`, one value a line; a failed command or expect writes
// "FAIL line N: <what was expected> / <what was found>" to `err` and ends the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/script.h"
#include "game_app.h"
#include "platform/device/device.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace driver {

class ScriptRunner {
public:
    // `app` must have been started (GameApp::Start).
    ScriptRunner(GameApp& app, std::ostream& out, std::ostream& err);

    // 0 when every command ran and every expect was met (or the script quit); 1 at the first failure.
    int Run(const std::vector<Command>& commands);
    // Whether the script ended with `quit` (the quit event was sent).
    bool quitSent() const { return quit_; }
    int64_t framesRun() const { return frames_; }

private:
    struct Fail {
        std::string expected;
        std::string found;
    };
    using Outcome = std::optional<Fail>;

    Outcome Execute(const std::vector<std::string>& w);
    Outcome Time(const std::vector<std::string>& w);
    Outcome Pointer(const std::vector<std::string>& w);
    Outcome App(const std::vector<std::string>& w);
    Outcome World(const std::vector<std::string>& w);
    Outcome Expect(const std::vector<std::string>& w);
    Outcome Print(const std::vector<std::string>& w);

    // One frame of play.
    void Step();
    // n frames of play; while paused only the wall clock moves, by `seconds`.
    void Pass(int64_t n, double seconds);
    Outcome NotPaused(const std::string& what) const;
    Outcome Until(const std::string& what, double timeout, const std::function<bool()>& done,
                  const std::function<std::string()>& found);

    // Active objects in hierarchy order: the loaded scene's, then the kept ones.
    std::vector<engine::GameObject*> ActiveObjects() const;
    std::vector<engine::GameObject*> Matching(const std::string& path) const;
    // The one active object at `path`, or null with `fail` set.
    engine::GameObject* One(const std::string& path, Outcome& fail) const;
    Outcome ClickButton(engine::Button& button, const std::string& what);

    std::string SoundName(const std::string& clip, bool music) const;
    std::vector<std::string> SoundNames() const;
    std::vector<std::string> EventNames() const;

    GameApp& app_;
    std::ostream& out_;
    std::ostream& err_;
    bool paused_ = false;
    bool quit_ = false;
    int64_t frames_ = 0;
    size_t soundCursor_ = 0;
    size_t eventCursor_ = 0;
    std::optional<engine::Reachability> reachabilityBeforeOff_;
};

}  // namespace driver
