// Headless audio backend: plays nothing and records every voice started, for tests and the automation
// driver ("print sounds", "expect sound").
//
// Serves: headless runs and unit tests; no device, no threads, no dependencies.
// Limits: no sound at all. The records grow for the whole run (a headless run is short); ClearRecords
//   empties them.
// What a record says: `volume` is the volume the voice started with (the source's volume, times the
//   scale for a one-shot), before mute; `muted` says the source was muted when it started, so it was
//   silent though it ran. The heard volume is therefore `muted ? 0 : volume`. `time` is the engine's
//   real time of the start.
// It also keeps the voices still sounding, with the settings they would be heard at now, so a test
// can see a mute or a volume change reach the backend.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace engine {

struct PlayRecord {
    std::string clip;
    float volume = 0;
    float pitch = 1;
    bool music = false;
    bool oneShot = false;
    double time = 0;
    bool muted = false;
};

class HeadlessRecorder final : public AudioBackend {
public:
    struct SoundingVoice {
        VoiceId voice = 0;
        AudioSourceId source = 0;
        std::string clip;
        float volume = 0;  // the heard volume before mute: the main voice follows its source
        float pitch = 1;
        bool loop = false;
        bool muted = false;
        bool music = false;
        bool oneShot = false;
    };

    const char* Name() const override { return "headless"; }
    void StartVoice(const VoiceStart& start) override;
    void StopVoice(VoiceId voice) override;
    void StopSource(AudioSourceId source) override;
    void SetSourceMix(AudioSourceId source, const SourceMix& mix) override;

    const std::vector<PlayRecord>& Records() const { return records_; }
    void ClearRecords() { records_.clear(); }
    // Started and not stopped, in start order.
    const std::vector<SoundingVoice>& Sounding() const { return sounding_; }

private:
    std::vector<PlayRecord> records_;
    std::vector<SoundingVoice> sounding_;
};

}  // namespace engine
