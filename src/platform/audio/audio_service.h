// The engine's audio: the voices every AudioSource plays, advanced by real time, and the backend that
// makes them heard. The app provides it to the engine (engine.Provide) with the backend of its choice:
// HeadlessRecorder for tests and the automation driver, a mixer backend in a window.
//
// The service, not the backend, is the clock of playback: a voice starts at position 0, moves by the
// frame's real time times its pitch (audio ignores the time scale, as a paused game still plays its
// menu music), and a voice that is not looping ends when its position reaches the clip's length. So
// isPlaying() and time() read the same with every backend, and a headless minute of play gives the
// same answers as a real one. Settings of a source that change while it sounds (volume, pitch, mute,
// loop) are handed to the backend once per frame, after the game's updates.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/handle.h"

namespace engine {

class AudioSource;
class Engine;

class AudioService {
public:
    static constexpr float kMaxPitch = 3.0f;

    // A null backend is replaced by a HeadlessRecorder, with a log line: the game then runs silent.
    AudioService(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    AudioBackend& backend() { return *backend_; }
    // The backend as its own type, or null when it is another one (the driver asks for the recorder).
    template <class B>
    B* backendAs() {
        return dynamic_cast<B*>(backend_.get());
    }

    // Called by AudioSource; other code goes through the source.
    //
    // Play restarts the source's clip from position 0; its one-shots go on. False when nothing
    // started (no clip).
    bool Play(AudioSource& source);
    // Starts `clip` on top of whatever the source plays, at source volume x volumeScale fixed now.
    bool PlayOneShot(AudioSource& source, AudioClipPtr clip, float volumeScale);
    // Stops every voice of the source, one-shots included.
    void Stop(const AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;  // the main voice (Play), not the one-shots
    double Time(const AudioSource& source) const;     // main voice's position in its clip, 0 when stopped
    size_t voiceCount() const { return voices_.size(); }
    size_t VoicesOf(const AudioSource& source) const;  // main voice and one-shots

    // A source is known by the address of its life token: the service holds a handle to every source
    // that has voices, so the token, and the id, cannot be reused while the backend may hear of it.
    static AudioSourceId IdOf(const AudioSource& source);

    // The frame hooks; public so that a test can drive the clock without an engine loop.
    void Advance(double realDt);
    void PushSourceMixes();

    // Sanitised settings: out-of-range or non-finite values from the game become playable ones.
    static float ClampVolume(float v);
    static float ClampPitch(float p);

private:
    struct Voice {
        VoiceId id = 0;
        AudioSourceId source = 0;
        Ref<AudioSource> owner;
        AudioClipPtr clip;
        double position = 0;  // seconds into the clip
        float pitch = 1.0f;   // a one-shot's own; the main voice reads its source's
        bool oneShot = false;
    };
    struct SourceState {
        Ref<AudioSource> owner;
        SourceMix pushed;  // what the backend was last told
    };

    void StartVoice(AudioSource& source, AudioClipPtr clip, float volume, bool oneShot);
    void StopMainVoice(AudioSourceId id);
    void ForgetSourceIfSilent(AudioSourceId id);
    static SourceMix MixOf(const AudioSource& source);

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;  // start order
    std::unordered_map<AudioSourceId, SourceState> sources_;  // sources with at least one voice
    VoiceId nextVoiceId_ = 1;
    // The frame hooks hold this weakly: a service replaced by another one must not be called.
    std::shared_ptr<bool> hookGuard_ = std::make_shared<bool>(true);
};

}  // namespace engine
