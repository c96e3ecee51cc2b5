// What the SDK stand-ins received: app events (social network analytics) and attribution events, in
// the order they were handed over. The automation driver prints them; tests read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct EventParam {
    std::string key;
    std::variant<int32_t, double, std::string> value;
};
using EventParams = std::vector<EventParam>;  // in the order the pairs were added

struct SdkEventRecord {
    std::string kind;  // "app" or "attribution"
    std::string name;
    std::optional<EventParams> params;  // nothing when no parameter set was passed
    std::optional<double> valueToSum;
};

class SdkEventRecorder {
public:
    void Add(SdkEventRecord record) { records_.push_back(std::move(record)); }
    const std::vector<SdkEventRecord>& Records() const { return records_; }

private:
    std::vector<SdkEventRecord> records_;
};

}  // namespace engine
