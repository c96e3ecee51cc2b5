// Stand-in for the install-attribution SDK: an instance per API key, connect, and named events with an
// optional value given as text. It records the events it receives and counts connections; the key is
// kept only to tell instances apart and is never logged or recorded.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/sdk/sdk_events.h"

namespace engine {

class AttributionSdk {
public:
    class Session {
    public:
        explicit Session(SdkEventRecorder& recorder) : recorder_(recorder) {}
        void Connect() { ++connects_; }
        void SendEvent(const std::string& name) { recorder_.Add({"attribution", name, std::nullopt, std::nullopt}); }
        void SendEvent(const std::string& name, const std::string& value) {
            recorder_.Add({"attribution", name, EventParams{{"value", value}}, std::nullopt});
        }
        int connects() const { return connects_; }

    private:
        SdkEventRecorder& recorder_;
        int connects_ = 0;
    };

    explicit AttributionSdk(SdkEventRecorder& recorder) : recorder_(recorder) {}
    Session& Instance(const std::string& apiKey) {
        auto& s = sessions_[apiKey];
        if (!s) s = std::make_unique<Session>(recorder_);
        return *s;
    }
    int totalConnects() const {
        int n = 0;
        for (const auto& [key, s] : sessions_) n += s->connects();
        return n;
    }

private:
    SdkEventRecorder& recorder_;
    std::map<std::string, std::unique_ptr<Session>> sessions_;
};

}  // namespace engine
