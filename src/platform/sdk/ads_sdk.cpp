/*
 * Runs loads, shows and their reports off one counter of polls: work is queued with the poll at
 * which it is due, and Poll runs it from the engine's frame hook. One slot holds the ad on screen,
 * and an answer or the timeout empties it through EndShow, which then sends the last report.
 */
#include "platform/sdk/ads_sdk.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace engine {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Banner: return "banner";
    }
    return "?";
}

const char* AdPositionName(AdPosition position) { return position == AdPosition::Top ? "top" : "bottom"; }

AdSdkStandIn::AdSdkStandIn(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {
    // The hook lives as long as the engine, and so does this service (it is provided to the engine).
    engine_.AddHook(FramePhase::Poll, [this] { Poll(); });
}

std::optional<AdFormat> AdSdkStandIn::showing() const {
    if (!show_) return std::nullopt;
    return show_->format;
}

bool AdSdkStandIn::Answer(AdAnswer answer) {
    if (!awaitingAnswer()) return false;
    show_->answered = true;
    const uint64_t id = show_->id;
    const char* what = answer == AdAnswer::Reward ? "reward" : answer == AdAnswer::Close ? "close" : "fail";
    WriteLog(std::string("the ") + AdFormatName(show_->format) + " ad was answered: " + what);
    switch (answer) {
        case AdAnswer::Reward:
            if (show_->format == AdFormat::Rewarded) {
                // Copied, not moved, since the show needs its handler again for Closed. Answered
                // after poll 10, a rewarded ad reports Rewarded at poll 11 and Closed at poll 12.
                ShowHandler handler = show_->onReport;
                Later([this, handler] { Deliver(handler, ShowReport::Rewarded); }, 1);
            }
            Later([this, id] { EndShow(id, ShowReport::Closed); }, 2);
            break;
        case AdAnswer::Close:
            Later([this, id] { EndShow(id, ShowReport::Closed); }, 1);
            break;
        case AdAnswer::Fail:
            Later([this, id] { EndShow(id, ShowReport::FailedToShow); }, 1);
            break;
    }
    return true;
}

void AdSdkStandIn::FailNextLoads(AdFormat format, int count) {
    // Replaces any count still left instead of adding to it; a negative count becomes 0.
    failLoads_[static_cast<int>(format)] = std::max(0, count);
}

int AdSdkStandIn::CountCalls(std::string_view call) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

void AdSdkStandIn::Record(std::string call) { calls_.push_back(std::move(call)); }

void AdSdkStandIn::WriteLog(const std::string& line) { engine_.log().Write(name_ + ": " + line); }

void AdSdkStandIn::Later(std::function<void()> fn, int frames) {
    // Zero or negative frames count as 1, so nothing becomes due in the poll already running.
    tasks_.push_back({polls_ + static_cast<uint64_t>(std::max(1, frames)), std::move(fn)});
}

void AdSdkStandIn::StartLoad(AdFormat format, std::function<void(bool)> done) {
    int& failures = failLoads_[static_cast<int>(format)];
    // The outcome is fixed when the load starts, so FailNextLoads does not touch a load in
    // progress. With a count of 2, two loads fail and the third succeeds.
    const bool loads = failures == 0;
    if (!loads) --failures;
    Later([this, format, loads, done = std::move(done)] {
        if (!loads) WriteLog(std::string("a ") + AdFormatName(format) + " ad failed to load");
        done(loads);
    });
}

void AdSdkStandIn::BeginShow(AdFormat format, ShowHandler onReport) {
    if (show_) {
        WriteLog(std::string("a ") + AdFormatName(format) + " ad cannot show while another is on screen");
        FailShow(std::move(onReport));
        return;
    }
    show_ = Show{nextShowId_++, format, std::move(onReport), engine_.time().unscaledTime, false};
    WriteLog(std::string("showing a ") + AdFormatName(format) + " ad");
}

void AdSdkStandIn::FailShow(ShowHandler onReport) {
    Later([this, handler = std::move(onReport)] { Deliver(handler, ShowReport::FailedToShow); });
}

void AdSdkStandIn::EndShow(uint64_t id, ShowReport last) {
    if (!show_ || show_->id != id) return;
    ShowHandler handler = std::move(show_->onReport);
    // The slot is emptied before the report goes out, so the handler can begin another show at
    // once.
    show_.reset();
    Deliver(handler, last);
}

void AdSdkStandIn::Deliver(const ShowHandler& handler, ShowReport report) {
    if (handler) engine_.Guard("ad SDK report", [&] { handler(report); });
}

void AdSdkStandIn::Poll() {
    ++polls_;
    // Tasks added while these run (a handler that loads again) are due on a later frame.
    std::vector<Task> due;
    // Due tasks move to the tail in the order they were queued, then leave the list before any of
    // them runs, because a task may call Later and change the list.
    auto split = std::stable_partition(tasks_.begin(), tasks_.end(),
                                       [this](const Task& t) { return t.duePoll > polls_; });
    std::move(split, tasks_.end(), std::back_inserter(due));
    tasks_.erase(split, tasks_.end());
    for (auto& task : due) engine_.Guard("ad SDK", task.fn);

    // With the default limit, an ad shown at 10.0 s closes at the first poll from 13.0 s on; the
    // 1e-9 absorbs rounding just below it.
    if (show_ && !show_->answered &&
        engine_.time().unscaledTime - show_->shownAt + 1e-9 >= autoCloseSeconds_) {
        WriteLog(std::string("the ") + AdFormatName(show_->format) + " ad closed by itself, unanswered");
        EndShow(show_->id, ShowReport::Closed);
    }
}

}  // namespace engine
