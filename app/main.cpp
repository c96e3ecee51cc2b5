// Hoops. Without a window yet, the game runs headless: with --script it runs the automation driver;
// without, it runs from the start-up scene to the first scene and says where it arrived.
#include <cstdio>
#include <variant>

#include "driver/driver.h"
#include "game_app.h"
#include "platform/web/web_client.h"

int main(int argc, char** argv) {
    auto parsed = ParseArgs(argc, argv);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "hoops: %s\n", error->c_str());
        return 2;
    }
    AppOptions options = std::get<AppOptions>(parsed);
    if (!options.script.empty()) return RunDriver(options);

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
