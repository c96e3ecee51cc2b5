// Hoops. By default the game plays in a window. --script runs the automation driver headless;
// --headless alone runs from the start-up scene to the first scene and says where it arrived.
#include <chrono>
#include <cstdio>
#include <memory>
#include <variant>

#include "driver/driver.h"
#include "game_app.h"
#include "platform/device/device.h"
#include "platform/web/web_client.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/game_window.h"

namespace {

int RunHeadless(const AppOptions& options) {
    auto created = GameApp::Create(options);
    if (auto* error = std::get_if<std::string>(&created)) {
        std::fprintf(stderr, "hoops: %s\n", error->c_str());
        return 1;
    }
    auto& app = *std::get<std::unique_ptr<GameApp>>(created);
    // Frames run faster than real time here: let a transfer finish on the frame after its request,
    // as in driver runs, instead of timing out in milliseconds of wall time.
    if (auto* web = app.engine().Get<engine::WebClient>()) web->SetWaitBudget(1.0);
    app.Start();
    // Start-up ends with the first scene after the logo move (or the server's reply): allow a minute.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        const std::string& scene = app.engine().activeScene();
        if (scene != kFirstScene && !scene.empty()) {
            std::printf("Arrived at scene: %s\n", scene.c_str());
            return 0;
        }
        app.Frame();
    }
    std::printf("Still at scene: %s\n", app.engine().activeScene().c_str());
    return 1;
}

double SecondsNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The game in a window until the player closes it (or for --frames N frames): events in, one frame
// of the real time since the last, the frame drawn and shown, then the wait that holds the cap.
int RunWindow(const AppOptions& options) {
    // The window first: without a display nothing else is worth starting (not even the save folder).
    auto opened = engine::GameWindow::Open({"Hoops", options.screenWidth, options.screenHeight});
    if (auto* error = std::get_if<engine::WindowError>(&opened)) {
        std::fprintf(stderr, "hoops: %s (%s); run it headless: hoops --headless --script FILE\n",
                     error->noDisplay ? "no display to open a window on" : "cannot open a window",
                     error->reason.c_str());
        return 1;
    }
    std::unique_ptr<engine::GameWindow> window = std::move(std::get<std::unique_ptr<engine::GameWindow>>(opened));

    auto created = GameApp::Create(options);
    if (auto* error = std::get_if<std::string>(&created)) {
        std::fprintf(stderr, "hoops: %s\n", error->c_str());
        return 1;
    }
    std::unique_ptr<GameApp> app = std::move(std::get<std::unique_ptr<GameApp>>(created));
    engine::Engine& e = app->engine();
    window->Attach(e);
    app->Start();

    engine::FramePacer pacer;
    double last = SecondsNow();
    int64_t frames = 0;
    while (window->PumpEvents()) {
        const double now = SecondsNow();
        app->Frame(engine::ClampFrameDelta(now - last));
        last = now;
        window->Present();
        if (options.windowFrames > 0 && ++frames >= options.windowFrames) break;
        const engine::Device* device = e.Get<engine::Device>();
        int fps = device ? device->targetFrameRate() : -1;
        // Undrawn frames have no swap to pace them: an uncapped loop would only burn a core.
        if (fps <= 0 && !window->drawing()) fps = 60;
        engine::SleepPrecisely(pacer.WaitAfterFrame(SecondsNow(), fps));
    }

    app->Quit();
    const int64_t drawn = window->framesDrawn();
    const engine::WindowGeometry g = window->geometry();
    // The window's renderer writes to the engine's log: it goes first.
    window->Detach();
    window.reset();
    app.reset();
    if (options.windowFrames > 0)
        std::printf("Ran %lld frames in a window of %dx%d pixels, %lld drawn\n", static_cast<long long>(frames),
                    g.drawableWidth, g.drawableHeight, static_cast<long long>(drawn));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = ParseArgs(argc, argv);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "hoops: %s\n", error->c_str());
        return 2;
    }
    const AppOptions options = std::get<AppOptions>(parsed);
    if (!options.script.empty()) return RunDriver(options);
    if (options.window) return RunWindow(options);
    return RunHeadless(options);
}
