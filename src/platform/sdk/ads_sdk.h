// What the two ad SDK stand-ins share: events the game attaches handlers to, and the machinery of a
// stand-in ad service. Like the real services they answer later, never inside the call that asked:
// a load completes on a later frame, and an ad on screen reports "rewarded", "closed" or "failed to
// show" on a later frame. An ad on screen waits for an answer (the automation driver's `ad reward`,
// `ad close`, `ad fail`, or a test); with none it closes by itself, unrewarded, after 3 s of real time.
// Headless, nothing is drawn while an ad shows; the window's full-screen overlay comes with the
// renderer.
//
// Every stand-in keeps a record of what the game asked of it, one line a call ("load rewarded UNIT",
// "show interstitial", "pause true", ...), for tests. Keys are never recorded or logged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Engine;

enum class AdFormat { Rewarded, Interstitial, Banner };
enum class AdPosition { Top, Bottom };
// An answer to the ad on screen, as a person watching it would give: watched it to its reward, closed
// it early, or it could not be shown.
enum class AdAnswer { Reward, Close, Fail };

// "rewarded", "interstitial", "banner"; "top", "bottom".
const char* AdFormatName(AdFormat format);
const char* AdPositionName(AdPosition position);

// An SDK event: handlers are attached under an owner key, and attaching again under the same key
// replaces the earlier handler, so a handler is never attached twice however often its owner attaches
// it. Handlers run in the order they were first attached; one may detach itself or others while it runs.
template <class... Args>
class AdEvent {
public:
    void Attach(const void* owner, std::function<void(Args...)> handler) {
        for (auto& h : handlers_)
            if (h.first == owner) {
                h.second = std::move(handler);
                return;
            }
        handlers_.emplace_back(owner, std::move(handler));
    }
    void Detach(const void* owner) {
        std::erase_if(handlers_, [owner](const auto& h) { return h.first == owner; });
    }
    void Clear() { handlers_.clear(); }
    size_t size() const { return handlers_.size(); }

    void Raise(Args... args) const {
        // A copy: a handler may attach or detach while the event is raised.
        auto handlers = handlers_;
        for (const auto& h : handlers)
            if (h.second) h.second(args...);
    }

private:
    std::vector<std::pair<const void*, std::function<void(Args...)>>> handlers_;
};

class AdSdkStandIn {
public:
    static constexpr double kAutoCloseSeconds = 3.0;

    // `name` prefixes the stand-in's log lines. It polls once a frame, at the start of the frame.
    AdSdkStandIn(Engine& engine, std::string name);
    virtual ~AdSdkStandIn() = default;
    AdSdkStandIn(const AdSdkStandIn&) = delete;
    AdSdkStandIn& operator=(const AdSdkStandIn&) = delete;

    // The ad on screen, until its last report has been delivered.
    std::optional<AdFormat> showing() const;
    // Whether an ad is on screen that has not been answered yet.
    bool awaitingAnswer() const { return show_ && !show_->answered; }
    // Answers the ad on screen: `Reward` reports "rewarded" on the next frame and "closed" on the frame
    // after (an interstitial has no reward: only "closed", on the frame after); `Close` reports
    // "closed" on the next frame; `Fail` reports "failed to show" on the next frame. False, and nothing
    // done, when no ad waits for an answer.
    bool Answer(AdAnswer answer);

    // Test switches. The next `count` loads of `format` fail (reported on a later frame, as ever).
    void FailNextLoads(AdFormat format, int count);
    // How long an unanswered ad stays on screen before it closes by itself; infinity: it never
    // reports by itself (a service that has gone quiet).
    void SetAutoCloseSeconds(double seconds) { autoCloseSeconds_ = seconds; }

    const std::vector<std::string>& Calls() const { return calls_; }
    // How many recorded calls equal `call` exactly.
    int CountCalls(std::string_view call) const;

protected:
    // What an ad on screen reports; each back-end turns it into its own events.
    enum class ShowReport { Rewarded, Closed, FailedToShow };
    using ShowHandler = std::function<void(ShowReport)>;

    void Record(std::string call);
    void WriteLog(const std::string& line);
    // Runs `fn` at the poll of a frame after this one (`frames` = 1: the next frame).
    void Later(std::function<void()> fn, int frames = 1);
    // Starts a load that finishes on the next frame: `done(true)` when it loaded, `done(false)` when
    // a test made it fail.
    void StartLoad(AdFormat format, std::function<void(bool loaded)> done);
    // Puts an ad on screen; its reports go to `onReport`, the last of them (closed, failed to show)
    // after it has left the screen. With another ad on screen it fails to show, on the next frame.
    void BeginShow(AdFormat format, ShowHandler onReport);
    // Reports "failed to show" on the next frame without putting anything on screen.
    void FailShow(ShowHandler onReport);

    Engine& engine_;

private:
    struct Show {
        uint64_t id = 0;
        AdFormat format = AdFormat::Rewarded;
        ShowHandler onReport;
        double shownAt = 0;  // real time
        bool answered = false;
    };
    struct Task {
        uint64_t duePoll = 0;
        std::function<void()> fn;
    };
    void Poll();
    // Takes show `id` off the screen (when it is still there) and delivers its last report.
    void EndShow(uint64_t id, ShowReport last);
    void Deliver(const ShowHandler& handler, ShowReport report);

    std::string name_;
    uint64_t polls_ = 0;
    uint64_t nextShowId_ = 1;
    std::vector<Task> tasks_;
    std::optional<Show> show_;
    int failLoads_[3] = {0, 0, 0};
    double autoCloseSeconds_ = kAutoCloseSeconds;
    std::vector<std::string> calls_;
};

}  // namespace engine
