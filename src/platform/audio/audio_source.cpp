/*
 * Forwards a component's calls to the engine's audio service, which holds the playback state; the
 * component keeps only settings and a flag for the warning about a missing service. Starting a
 * sound needs an enabled component, while stopping and the queries do not check for that. Enabling
 * can start the clip, and disabling or destroying stops the source's voices.
 */
#include "platform/audio/audio_source.h"

#include <string>

#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace engine {

AudioService* AudioSource::Service() {
    // Must come before engine() is used: without a game object the result is null, and the callers
    // then do nothing.
    if (!gameObject()) return nullptr;
    AudioService* service = engine().Get<AudioService>();
    if (!service && !warnedNoService_) {
        warnedNoService_ = true;
        engine().log().Write("AudioSource on '" + gameObject()->name() + "': no audio service, playing nothing");
    }
    return service;
}

// Used by isPlaying() and time(); it logs nothing, so polling them does not use up the one
// warning.
const AudioService* AudioSource::Service() const {
    return gameObject() ? engine().Get<AudioService>() : nullptr;
}

void AudioSource::Play() {
    AudioService* service = Service();
    if (!service) return;
    if (!isActiveAndEnabled()) {
        engine().log().Write("AudioSource on '" + gameObject()->name() + "': can not play a disabled audio source");
        return;
    }
    if (!service->Play(*this))
        engine().log().Write("AudioSource on '" + gameObject()->name() + "': Play without a clip");
}

void AudioSource::Stop() {
    if (AudioService* service = Service()) service->Stop(*this);
}

bool AudioSource::isPlaying() const {
    const AudioService* service = Service();
    return service && service->IsPlaying(*this);
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    AudioService* service = Service();
    if (!service) return;
    if (!isActiveAndEnabled()) {
        engine().log().Write("AudioSource on '" + gameObject()->name() + "': can not play a disabled audio source");
        return;
    }
    if (!service->PlayOneShot(*this, std::move(oneShot), volumeScale))
        engine().log().Write("AudioSource on '" + gameObject()->name() + "': PlayOneShot without a clip");
}

double AudioSource::time() const {
    const AudioService* service = Service();
    return service ? service->Time(*this) : 0.0;
}

void AudioSource::OnEnable() {
    // The clip is tested here so that enabling a source without one skips the log line Play would
    // write.
    if (playOnAwake && clip) Play();
}

// A disabled or inactive source falls silent, as a phone engine's would; enabling it again plays
// only with playOnAwake.
void AudioSource::OnDisable() {
    if (AudioService* service = engine().Get<AudioService>()) service->Stop(*this);
}

void AudioSource::OnDestroy() {
    if (AudioService* service = engine().Get<AudioService>()) service->Stop(*this);
}

}  // namespace engine
