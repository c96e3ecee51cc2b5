// Stand-in for the ad back-ends until the ad service is built on them: it records what the game asked
// for ("showInterstitial", "showRewardVideo") and shows nothing.
#pragma once

#include <string>
#include <vector>

namespace engine {

class AdStandIn {
public:
    void Request(std::string what) { calls_.push_back(std::move(what)); }
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    std::vector<std::string> calls_;
};

}  // namespace engine
