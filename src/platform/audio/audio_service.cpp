/*
 * Keeps a list of sounding voices and, per source, the settings last sent, and passes changes in
 * both to the backend. A start registers the source, appends a voice and then tells the backend.
 * After that the Poll hook moves positions and removes ended voices, and the Render hook sends
 * settings that differ from the last ones sent. The two containers must agree whenever a public
 * call returns: a source has an entry only while it has a voice, so code that removes voices must
 * also drop an entry left without one.
 */
#include "platform/audio/audio_service.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/audio/audio_source.h"
#include "platform/audio/headless_recorder.h"
#include "platform/core/engine.h"

namespace engine {
namespace {
// Slack for comparing a position summed from many frame steps with a clip's length: 6 frames of
// 1/60 s must end a 0.1 s clip.
constexpr double kEndSlack = 1e-9;
}  // namespace

AudioService::AudioService(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
    if (!backend_) {
        engine_.log().Write("Audio: no backend given, playing nothing");
        backend_ = std::make_unique<HeadlessRecorder>();
    }
    // Copied to a local so that the lambdas own the weak pointer: reading hookGuard_ through
    // `this` would itself touch a destroyed service.
    std::weak_ptr<bool> guard = hookGuard_;
    // Advance at the start of a frame (the real time since the last one has passed), so a clip that
    // ended reads as stopped to the whole frame's game code; push settings after the game changed them.
    engine_.AddHook(FramePhase::Poll, [this, guard] {
        if (!guard.expired()) Advance(engine_.time().unscaledDeltaTime);
    });
    engine_.AddHook(FramePhase::Render, [this, guard] {
        if (!guard.expired()) PushSourceMixes();
    });
    engine_.log().Write(std::string("Audio: ") + backend_->Name() + " backend");
}

AudioService::~AudioService() {
    for (const Voice& v : voices_) backend_->StopVoice(v.id);
}

AudioSourceId AudioService::IdOf(const AudioSource& source) {
    return static_cast<AudioSourceId>(reinterpret_cast<uintptr_t>(source.lifeToken().get()));
}

float AudioService::ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// A non-finite pitch plays at the normal rate, while a non-finite volume is silence; a finite
// pitch of 7 becomes 3.
float AudioService::ClampPitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.0f, kMaxPitch) : 1.0f; }

SourceMix AudioService::MixOf(const AudioSource& source) {
    return SourceMix{ClampVolume(source.volume), ClampPitch(source.pitch), source.mute, source.loop};
}

bool AudioService::Play(AudioSource& source) {
    // This can leave the source's entry without a voice for a moment: StartVoice reuses it, and
    // the branch without a clip drops it.
    StopMainVoice(IdOf(source));
    if (!source.clip) {
        ForgetSourceIfSilent(IdOf(source));
        return false;
    }
    StartVoice(source, source.clip, ClampVolume(source.volume), false);
    return true;
}

bool AudioService::PlayOneShot(AudioSource& source, AudioClipPtr clip, float volumeScale) {
    if (!clip) return false;
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    // Clamped before and after scaling: volume 4 with scale 0.5 gives 0.5 rather than 1, and
    // volume 0.5 with scale 3 gives 1.5, cut to 1.
    StartVoice(source, std::move(clip), ClampVolume(ClampVolume(source.volume) * scale), true);
    return true;
}

void AudioService::StartVoice(AudioSource& source, AudioClipPtr clip, float volume, bool oneShot) {
    const AudioSourceId id = IdOf(source);
    const SourceMix mix = MixOf(source);
    // A new entry has no earlier voices for the backend to adjust, so its mix is only recorded;
    // VoiceStart carries what the new voice needs.
    auto [it, inserted] = sources_.try_emplace(id);
    if (inserted) {
        it->second.owner = &source;
        it->second.pushed = mix;
    } else if (!(it->second.pushed == mix)) {
        // Voices already sounding hear the new settings before this one starts.
        backend_->SetSourceMix(id, mix);
        it->second.pushed = mix;
    }

    Voice voice;
    voice.id = nextVoiceId_++;
    voice.source = id;
    voice.owner = &source;
    voice.clip = clip;
    voice.pitch = mix.pitch;
    voice.oneShot = oneShot;
    voices_.push_back(voice);

    VoiceStart start;
    start.voice = voice.id;
    start.source = id;
    start.clip = std::move(clip);
    start.volume = volume;
    start.pitch = mix.pitch;
    start.loop = !oneShot && mix.loop;
    start.muted = mix.muted;
    start.music = source.isMusic;
    start.oneShot = oneShot;
    start.time = engine_.time().unscaledTime;
    backend_->StartVoice(start);
}

// Finding one match is enough: Play calls this before it starts a main voice, so a source never
// has two.
void AudioService::StopMainVoice(AudioSourceId id) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [id](const Voice& v) { return v.source == id && !v.oneShot; });
    if (it == voices_.end()) return;
    backend_->StopVoice(it->id);
    voices_.erase(it);
}

void AudioService::Stop(const AudioSource& source) {
    const AudioSourceId id = IdOf(source);
    // A source without voices has no entry, so a repeated stop, such as OnDisable followed by
    // OnDestroy, sends the backend nothing.
    if (!sources_.count(id)) return;
    backend_->StopSource(id);
    std::erase_if(voices_, [id](const Voice& v) { return v.source == id; });
    sources_.erase(id);
}

void AudioService::ForgetSourceIfSilent(AudioSourceId id) {
    const bool any = std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.source == id; });
    if (!any) sources_.erase(id);
}

bool AudioService::IsPlaying(const AudioSource& source) const {
    const AudioSourceId id = IdOf(source);
    return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.source == id && !v.oneShot; });
}

double AudioService::Time(const AudioSource& source) const {
    const AudioSourceId id = IdOf(source);
    for (const Voice& v : voices_)
        if (v.source == id && !v.oneShot) return v.position;
    return 0.0;
}

size_t AudioService::VoicesOf(const AudioSource& source) const {
    const AudioSourceId id = IdOf(source);
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.source == id; }));
}

void AudioService::Advance(double realDt) {
    // Written as a negation so that NaN is refused along with zero and negative steps; it would
    // otherwise spoil the positions for good.
    if (!(realDt > 0)) return;
    // Ids are gathered now and checked after the pass, because ForgetSourceIfSilent scans voices_,
    // which erase_if is still rearranging. An id listed twice does no harm: the second erase finds
    // nothing.
    std::vector<AudioSourceId> touched;
    // The predicate also moves the voice; erase_if applies it once per element, so a step is not
    // counted twice.
    std::erase_if(voices_, [&](Voice& v) {
        const AudioSource* owner = v.owner.get();
        bool ended = owner == nullptr;  // a source freed without OnDestroy falls silent here
        if (owner) {
            // At pitch 0 the position stands still, so a voice of a non-empty clip does not reach
            // its end.
            const float pitch = v.oneShot ? v.pitch : ClampPitch(owner->pitch);
            const bool loop = !v.oneShot && owner->loop;
            const double length = v.clip->length();
            v.position += realDt * pitch;
            if (length <= 0) {
                ended = true;  // an empty clip ends at once, looping or not
            } else if (v.position + kEndSlack >= length) {
                // A loop keeps the overshoot so that it does not drift: 1.95 s into a 2 s clip, a
                // step of 0.1 s gives 2.05 and resumes at 0.05. fmod also copes with a step longer
                // than the clip.
                if (loop)
                    v.position = std::fmod(v.position, length);
                else
                    ended = true;
            }
        }
        if (ended) {
            backend_->StopVoice(v.id);
            touched.push_back(v.source);
        }
        return ended;
    });
    for (AudioSourceId id : touched) ForgetSourceIfSilent(id);
}

void AudioService::PushSourceMixes() {
    for (auto it = sources_.begin(); it != sources_.end();) {
        const AudioSource* owner = it->second.owner.get();
        if (!owner) {
            // The source died with voices still listed: silence them now rather than at the next step.
            const AudioSourceId id = it->first;
            backend_->StopSource(id);
            std::erase_if(voices_, [id](const Voice& v) { return v.source == id; });
            it = sources_.erase(it);
            continue;
        }
        // Comparing clamped values avoids needless calls: a volume going from 1 to 5 is still 1.
        // Clamping also removes NaN, which never equals itself and would be sent again each frame.
        const SourceMix mix = MixOf(*owner);
        if (!(mix == it->second.pushed)) {
            backend_->SetSourceMix(it->first, mix);
            it->second.pushed = mix;
        }
        ++it;
    }
}

}  // namespace engine
