// The seam between the audio service and whatever makes sound. The service keeps the game-visible
// state (which voices play, where they are, when they end) on its own clock so that the game behaves
// the same with every backend; a backend only turns these calls into sound, or, headless, into a
// record. Every call comes from the main thread. Adding a backend (SDL2_mixer) means one new class
// behind this interface; callers of AudioSource and AudioService do not change.
#pragma once

#include <cstdint>

#include "platform/audio/audio_clip.h"

namespace engine {

// Identifies an AudioSource for as long as it has voices; 0 is "no source".
using AudioSourceId = uint64_t;
// Identifies one sounding voice: the clip a source plays, or one of its one-shots.
using VoiceId = uint64_t;

// Everything a backend needs to start a voice. Volumes are already clamped to [0, 1] and the pitch
// to [0, 3] by the service.
struct VoiceStart {
    VoiceId voice = 0;
    AudioSourceId source = 0;
    AudioClipPtr clip;
    float volume = 1.0f;  // the source's volume, times the one-shot's scale for a one-shot
    float pitch = 1.0f;   // playback rate: 2 plays an octave up and in half the time
    bool loop = false;    // only the source's main voice loops; one-shots never do
    bool muted = false;   // starts silent (the source is muted) but still runs
    bool music = false;   // from a source marked as music
    bool oneShot = false;
    double time = 0;      // real time of the start, seconds since the engine started
};

// What a source's voices follow while they sound. The main voice follows all of it; one-shots keep
// the volume and pitch they started with and follow only `muted`.
struct SourceMix {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool muted = false;
    bool loop = false;
    bool operator==(const SourceMix&) const = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Short name for the log ("headless", "sdl-mixer").
    virtual const char* Name() const = 0;
    virtual void StartVoice(const VoiceStart& start) = 0;
    // Stops one voice. Also called when the service's clock ends a voice that a real mixer may
    // already have finished on its own: stopping a voice that is gone does nothing.
    virtual void StopVoice(VoiceId voice) = 0;
    // Stops every voice of a source, one-shots included.
    virtual void StopSource(AudioSourceId source) = 0;
    // The source's settings changed while it has voices (volume slider, mute button, pitch).
    virtual void SetSourceMix(AudioSourceId source, const SourceMix& mix) = 0;
};

}  // namespace engine
