// Audio backend on SDL2_mixer: the sound of the game in a window.
//
// Every voice the audio service starts gets a mixer channel of its own, so one-shots overlap one
// another and the source's main clip. A voice keeps the volume it started with; a source's main voice
// follows later volume and mute changes, its one-shots follow only mute. A looping voice (the music)
// plays its chunk with endless loops. The pitch is a playback rate: the clip is resampled once per clip
// and pitch (rounded to 1%, so random bounce pitches share a handful of buffers) and the result is
// kept; a pitch changed while a voice sounds is heard from the next start, and so is a change of the
// loop flag. Pitches below 0.05 would need buffers twenty times the clip's length for an inaudible
// rumble: such voices stay silent (the service's clock still runs them).
//
// Clips become mixer chunks in the device's format the first time they play and are kept until the
// backend goes. Nothing runs per frame: a voice costs one conversion the first time its clip and pitch
// play, then nothing but the mixer's own channel work. The mixer reads only buffers this class owns.
//
// Without a sound device (no ALSA, no PulseAudio: a container, a CI machine) SDL's dummy driver takes
// over and the game plays silently with every voice still running; one log line says so. SDL2_mixer
// is one per process: a second backend created while one is open plays nothing and says so.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/core/log.h"

namespace engine {

// What the opened device turned out to be, for the log and for tests.
struct MixerDevice {
    std::string driver;     // SDL's audio driver: "pulseaudio", "alsa", "dummy", "disk", ...
    int frequency = 0;      // frames per second
    int speakers = 0;       // output channels
    bool fallback = false;  // the named or default driver failed and the dummy driver stands in
};

class SdlMixerBackend final : public AudioBackend {
public:
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    const char* Name() const override { return "sdl-mixer"; }
    void StartVoice(const VoiceStart& start) override;
    void StopVoice(VoiceId voice) override;
    void StopSource(AudioSourceId source) override;
    void SetSourceMix(AudioSourceId source, const SourceMix& mix) override;

    const MixerDevice& device() const;
    // Mixer channels allocated now (32 at the start, more when many one-shots overlap).
    int channels() const;
    // Channels the mixer is playing at this moment (voices that ended on their own are not counted).
    int PlayingChannels() const;
    // Chunks made so far: one per clip and pitch that played.
    size_t CachedChunks() const;

private:
    friend std::unique_ptr<AudioBackend> CreateSdlMixerBackend(Log& log);
    // Only the factory builds one, once the device is open.
    SdlMixerBackend(Log& log, MixerDevice device);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Opens SDL audio and SDL2_mixer (44.1 kHz stereo, 16-bit, a 1024-frame buffer, 32 channels). When
// the device cannot be opened it falls back to SDL's dummy driver; when even that fails, or another
// mixer backend is open, it returns a backend that plays nothing. Never null.
std::unique_ptr<AudioBackend> CreateSdlMixerBackend(Log& log);

}  // namespace engine
