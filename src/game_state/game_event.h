// An event without arguments that code listens to, such as the screen helpers' "the screen turned"
// and "the window was resized". Listeners run in the order they were added, each guarded: one that
// throws is logged and the others still run.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {
class Log;
}

class GameEvent {
public:
    void AddListener(std::function<void()> fn);
    void RemoveAllListeners();
    // Runs every listener. A listener that throws is reported on `log` (stderr when null). Listeners
    // added or removed while it runs take effect from the next call.
    void Invoke(engine::Log* log = nullptr);
    size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<std::function<void()>> listeners_;
};
