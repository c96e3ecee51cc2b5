// Headless audio backend: what it serves, its limits and what its records mean are described at the
// top of headless_recorder.h.
#include "platform/audio/headless_recorder.h"

#include <algorithm>

namespace engine {

void HeadlessRecorder::StartVoice(const VoiceStart& start) {
    const std::string name = start.clip ? start.clip->name : std::string();
    records_.push_back(PlayRecord{name, start.volume, start.pitch, start.music, start.oneShot, start.time, start.muted});
    sounding_.push_back(SoundingVoice{start.voice, start.source, name, start.volume, start.pitch, start.loop,
                                      start.muted, start.music, start.oneShot});
}

void HeadlessRecorder::StopVoice(VoiceId voice) {
    std::erase_if(sounding_, [voice](const SoundingVoice& v) { return v.voice == voice; });
}

void HeadlessRecorder::StopSource(AudioSourceId source) {
    std::erase_if(sounding_, [source](const SoundingVoice& v) { return v.source == source; });
}

void HeadlessRecorder::SetSourceMix(AudioSourceId source, const SourceMix& mix) {
    for (SoundingVoice& v : sounding_) {
        if (v.source != source) continue;
        v.muted = mix.muted;
        if (v.oneShot) continue;  // one-shots keep the volume and pitch they started with
        v.volume = mix.volume;
        v.pitch = mix.pitch;
        v.loop = mix.loop;
    }
}

}  // namespace engine
