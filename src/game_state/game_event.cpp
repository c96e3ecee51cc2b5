/*
 * Runs callbacks from a snapshot of the list and turns whatever they throw into a line written by
 * Report.
 */
#include "game_state/game_event.h"

#include <cstdio>
#include <exception>
#include <string>

#include "platform/core/log.h"

namespace {

void Report(engine::Log* log, const std::string& line) {
    if (log)
        log->Write(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

void GameEvent::AddListener(std::function<void()> fn) {
    // An empty function is dropped here, because calling one in Invoke would throw
    // std::bad_function_call and be reported each time.
    if (fn) listeners_.push_back(std::move(fn));
}

void GameEvent::RemoveAllListeners() { listeners_.clear(); }

void GameEvent::Invoke(engine::Log* log) {
    const auto listeners = listeners_;  // a listener may add or remove listeners
    for (const auto& fn : listeners) {
        try {
            fn();
        } catch (const std::exception& e) {
            Report(log, std::string("Exception in event listener: ") + e.what());
        } catch (...) {
            Report(log, "Exception in event listener");
        }
    }
}
