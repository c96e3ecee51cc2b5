// A component that plays sound: one clip of its own (Play, optionally looping) and any number of
// one-shots on top. Its settings are plain fields the game sets at any time; the audio service reads
// them once per frame, so a volume slider moving a music source is heard at once. Without an audio
// service in the engine a source plays nothing, says so once in the log, and reads as stopped.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace engine {

class AudioService;

class AudioSource : public Component {
    HOOPS_COMPONENT(AudioSource)
public:
    AudioClipPtr clip;
    float volume = 1.0f;       // 0 to 1; values outside are clamped when heard
    float pitch = 1.0f;        // playback rate, 0 to 3
    bool loop = false;         // the main clip starts again at its end; one-shots never loop
    bool mute = false;         // silent, but the voices keep running and end on time
    bool playOnAwake = false;  // Play each time the source is enabled (set it before the first enable)
    bool isMusic = false;      // recordings mark what this source plays as music

    // Starts the clip from the beginning, also when it was already playing; one-shots go on. Does
    // nothing (with a log line) on a disabled source or without a clip.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Whether the clip started by Play still sounds (one-shots do not count).
    bool isPlaying() const;
    // Plays `oneShot` once, overlapping whatever this source plays. Its volume is fixed now:
    // volume x volumeScale; later changes of the source's volume do not touch it (mute does).
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);
    // Position of the clip started by Play, seconds into the clip; 0 when stopped.
    double time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioService* Service();
    const AudioService* Service() const;
    bool warnedNoService_ = false;
};

}  // namespace engine
