#include "driver/driver.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

#include "driver/script.h"
#include "driver/script_runner.h"
#include "platform/web/web_client.h"

namespace {

bool ReadScript(const std::string& path, std::string& text, std::string& error) {
    if (path == "-") {
        std::ostringstream ss;
        ss << std::cin.rdbuf();
        if (std::cin.bad()) {
            error = "standard input cannot be read";
            return false;
        }
        text = ss.str();
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "read error";
        return false;
    }
    return true;
}

// A run that ends without `quit` ends as if the process were killed: the game gets no teardown (no
// OnDestroy, no closing of the store), only what it already wrote stays. The app is parked here,
// reachable, so the process exit does not tear it down and leak checkers see nothing lost.
GameApp* gAbandonedApp = nullptr;

}  // namespace

int RunDriver(const AppOptions& options) {
    const std::string scriptName = options.script == "-" ? "standard input" : options.script;
    std::string text, error;
    if (!ReadScript(options.script, text, error)) {
        std::cerr << "hoops: cannot read the script " << scriptName << ": " << error << "\n";
        return 2;
    }
    auto parsed = driver::ParseScript(text);
    if (auto* fault = std::get_if<driver::ScriptError>(&parsed)) {
        std::cerr << "hoops: " << scriptName << " line " << fault->line << ": " << fault->message << "\n";
        return 2;
    }
    const auto& commands = std::get<std::vector<driver::Command>>(parsed);

    auto created = GameApp::Create(options);
    if (auto* message = std::get_if<std::string>(&created)) {
        // A table or settings fault stops the start; the script is not at fault.
        std::cerr << "hoops: " << *message << "\n";
        return 1;
    }
    std::unique_ptr<GameApp> app = std::move(std::get<std::unique_ptr<GameApp>>(created));
    // Repeatable transfers: a reply from a live server arrives on the frame after its request.
    if (auto* web = app->engine().Get<engine::WebClient>()) web->SetWaitBudget(1.0);
    app->Start();

    driver::ScriptRunner runner(*app, std::cout, std::cerr);
    const int status = runner.Run(commands);
    std::cout.flush();
    if (runner.quitSent())
        app.reset();  // closed as closing the game does: the quit event went out, now the teardown
    else
        gAbandonedApp = app.release();
    return status;
}
