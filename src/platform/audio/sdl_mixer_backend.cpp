// Audio backend on SDL2_mixer: what it plays and how is described at the top of sdl_mixer_backend.h.
#include "platform/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kSpeakers = 2;
// 1024 frames at 44.1 kHz is 23 ms: short enough that a tap's click is heard with the tap, long
// enough that a busy frame does not starve the device.
constexpr int kBufferFrames = 1024;
constexpr int kStartChannels = 32;
// Past this many overlapping voices the oldest one-shot gives its channel to the new one: a hundred
// bounces at once are noise, and every channel costs mixing time.
constexpr int kMaxChannels = 128;
// Pitches are kept in steps of 1% (about 17 cents): random bounce pitches then share a few buffers.
constexpr int kPitchSteps = 100;
constexpr int kMinPitchStep = 5;

// SDL2_mixer is a process-wide singleton: only one backend may own it at a time.
std::atomic<bool> gMixerTaken{false};

// Plays nothing: what the game gets when no mixer can be opened at all.
class SilentBackend final : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    void StartVoice(const VoiceStart&) override {}
    void StopVoice(VoiceId) override {}
    void StopSource(AudioSourceId) override {}
    void SetSourceMix(AudioSourceId, const SourceMix&) override {}
};

int MixVolume(float volume, bool muted) {
    if (muted || !(volume > 0)) return 0;
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * static_cast<float>(MIX_MAX_VOLUME)));
}

// Opens the audio subsystem and the mixer on whatever driver SDL picks now; false with SDL's reason.
bool OpenMixer(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    // The format stays 16-bit (chunks are converted to it); the rate and speaker count may follow
    // the device, and chunks are made for what was granted.
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kSpeakers, kBufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void CloseMixer() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

struct SdlMixerBackend::Impl {
    // One clip at one pitch in the device's format. The mixer reads `pcm` from its thread; it is
    // written once, before the chunk is first played, and freed only after every channel stopped.
    struct Chunk {
        AudioClipPtr clip;  // held so that the key's address is never reused by another clip
        std::vector<int16_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    struct Slot {
        VoiceId voice = 0;  // 0: nothing of ours on the channel
        AudioSourceId source = 0;
        float volume = 0;
        bool muted = false;
        bool oneShot = false;
        uint64_t order = 0;  // start order, for stealing the oldest one-shot
    };

    Impl(Log& l, MixerDevice d) : log(l), device(std::move(d)) {}

    Mix_Chunk* ChunkFor(const AudioClipPtr& clip, int pitchStep);
    int FreeChannel();
    void Release(int channel);

    Log& log;
    MixerDevice device;
    std::map<std::pair<const AudioClip*, int>, std::unique_ptr<Chunk>> chunks;
    std::vector<Slot> slots;
    std::unordered_map<VoiceId, int> channelOf;
    uint64_t nextOrder = 1;
    bool warnedStart = false;
};

Mix_Chunk* SdlMixerBackend::Impl::ChunkFor(const AudioClipPtr& clip, int pitchStep) {
    const auto key = std::make_pair(clip.get(), pitchStep);
    if (auto it = chunks.find(key); it != chunks.end()) return it->second->chunk;

    auto made = std::make_unique<Chunk>();
    made->clip = clip;
    const std::vector<float>& samples = clip->Samples();
    const size_t frames = samples.size();
    // Source frames per device frame: the clip's own rate to the device's, times the playback rate.
    const double step = static_cast<double>(clip->sampleRate) * pitchStep /
                        (static_cast<double>(device.frequency) * kPitchSteps);
    const size_t speakers = static_cast<size_t>(std::max(device.speakers, 1));
    size_t outFrames = 0;
    if (frames > 0 && step > 0) outFrames = static_cast<size_t>(std::ceil(static_cast<double>(frames) / step));
    // A mixer chunk's length is 32-bit bytes; a clip that long (over 6 hours) is a bug, not music.
    const size_t maxFrames = std::numeric_limits<Uint32>::max() / (speakers * sizeof(int16_t));
    if (outFrames == 0 || outFrames > maxFrames) {
        chunks.emplace(key, std::move(made));
        return nullptr;
    }
    made->pcm.resize(outFrames * speakers);
    auto to16 = [](float s) {
        if (!(s == s)) s = 0;  // NaN from a broken generator is silence, not a click
        return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    };
    int16_t* out = made->pcm.data();
    for (size_t i = 0; i < outFrames; ++i) {
        // Linear interpolation between the two nearest source frames.
        const double at = static_cast<double>(i) * step;
        const size_t i0 = std::min(static_cast<size_t>(at), frames - 1);
        const size_t i1 = std::min(i0 + 1, frames - 1);
        const float t = static_cast<float>(at - static_cast<double>(i0));
        const int16_t v = to16(samples[i0] + (samples[i1] - samples[i0]) * t);
        for (size_t c = 0; c < speakers; ++c) *out++ = v;
    }
    made->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(made->pcm.data()),
                                    static_cast<Uint32>(made->pcm.size() * sizeof(int16_t)));
    if (!made->chunk) log.Write(std::string("audio: cannot make a chunk of ") + clip->name + " (" + Mix_GetError() + ")");
    Mix_Chunk* chunk = made->chunk;
    chunks.emplace(key, std::move(made));
    return chunk;
}

void SdlMixerBackend::Impl::Release(int channel) {
    Slot& slot = slots[static_cast<size_t>(channel)];
    if (slot.voice != 0) channelOf.erase(slot.voice);
    slot = Slot{};
}

int SdlMixerBackend::Impl::FreeChannel() {
    // Only this thread starts channels, so one found idle here stays idle until we play on it.
    for (size_t i = 0; i < slots.size(); ++i)
        if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    const int have = static_cast<int>(slots.size());
    if (have < kMaxChannels) {
        const int got = Mix_AllocateChannels(std::min(have * 2, kMaxChannels));
        if (got > have) {
            slots.resize(static_cast<size_t>(got));
            return have;
        }
    }
    // Every channel sounds: the oldest one-shot makes room, or the oldest voice when none is one.
    int victim = -1;
    for (bool oneShotsOnly : {true, false}) {
        for (size_t i = 0; i < slots.size(); ++i) {
            const Slot& s = slots[i];
            if (oneShotsOnly && !s.oneShot) continue;
            if (victim < 0 || s.order < slots[static_cast<size_t>(victim)].order) victim = static_cast<int>(i);
        }
        if (victim >= 0) break;
    }
    if (victim >= 0) {
        Mix_HaltChannel(victim);
        Release(victim);
    }
    return victim;
}

SdlMixerBackend::SdlMixerBackend(Log& log, MixerDevice device)
    : impl_(std::make_unique<Impl>(log, std::move(device))) {
    const int got = Mix_AllocateChannels(kStartChannels);
    impl_->slots.resize(static_cast<size_t>(std::max(got, 0)));
}

SdlMixerBackend::~SdlMixerBackend() {
    // Channels first: a chunk may be freed only when no channel can read it any more.
    Mix_HaltChannel(-1);
    for (auto& [key, chunk] : impl_->chunks)
        if (chunk->chunk) Mix_FreeChunk(chunk->chunk);
    impl_->chunks.clear();
    CloseMixer();
    gMixerTaken.store(false);
}

const MixerDevice& SdlMixerBackend::device() const { return impl_->device; }

int SdlMixerBackend::channels() const { return static_cast<int>(impl_->slots.size()); }

int SdlMixerBackend::PlayingChannels() const { return Mix_Playing(-1); }

size_t SdlMixerBackend::CachedChunks() const { return impl_->chunks.size(); }

void SdlMixerBackend::StartVoice(const VoiceStart& start) {
    if (!start.clip) return;
    const float pitch = std::isfinite(start.pitch) ? start.pitch : 1.0f;
    const int pitchStep = static_cast<int>(std::lround(pitch * static_cast<float>(kPitchSteps)));
    if (pitchStep < kMinPitchStep) return;  // inaudible: the service's clock still runs it
    Mix_Chunk* chunk = impl_->ChunkFor(start.clip, pitchStep);
    if (!chunk) return;  // an empty clip: nothing to hear
    const int channel = impl_->FreeChannel();
    if (channel < 0) return;
    // The volume goes first, so the channel's first mixed buffer is already at it.
    Mix_Volume(channel, MixVolume(start.volume, start.muted));
    if (Mix_PlayChannel(channel, chunk, start.loop ? -1 : 0) < 0) {
        if (!impl_->warnedStart) {
            impl_->log.Write(std::string("audio: cannot play ") + start.clip->name + " (" + Mix_GetError() + ")");
            impl_->warnedStart = true;
        }
        return;
    }
    impl_->Release(channel);
    Impl::Slot& slot = impl_->slots[static_cast<size_t>(channel)];
    slot.voice = start.voice;
    slot.source = start.source;
    slot.volume = start.volume;
    slot.muted = start.muted;
    slot.oneShot = start.oneShot;
    slot.order = impl_->nextOrder++;
    impl_->channelOf[start.voice] = channel;
}

void SdlMixerBackend::StopVoice(VoiceId voice) {
    auto it = impl_->channelOf.find(voice);
    if (it == impl_->channelOf.end()) return;
    const int channel = it->second;
    Mix_HaltChannel(channel);
    impl_->Release(channel);
}

void SdlMixerBackend::StopSource(AudioSourceId source) {
    for (size_t i = 0; i < impl_->slots.size(); ++i) {
        if (impl_->slots[i].voice == 0 || impl_->slots[i].source != source) continue;
        Mix_HaltChannel(static_cast<int>(i));
        impl_->Release(static_cast<int>(i));
    }
}

void SdlMixerBackend::SetSourceMix(AudioSourceId source, const SourceMix& mix) {
    for (size_t i = 0; i < impl_->slots.size(); ++i) {
        Impl::Slot& slot = impl_->slots[i];
        if (slot.voice == 0 || slot.source != source) continue;
        slot.muted = mix.muted;
        if (!slot.oneShot) slot.volume = mix.volume;  // one-shots keep the volume they started with
        Mix_Volume(static_cast<int>(i), MixVolume(slot.volume, slot.muted));
    }
}

std::unique_ptr<AudioBackend> CreateSdlMixerBackend(Log& log) {
    if (gMixerTaken.exchange(true)) {
        log.Write("audio: the mixer is already open for another backend; this one plays nothing");
        return std::make_unique<SilentBackend>();
    }
    MixerDevice device;
    std::string error;
    if (!OpenMixer(&error)) {
        log.Write("audio: no sound device (" + error + "); playing silently");
        // An environment variable outranks a plain hint: the override makes SDL take "dummy" even
        // when SDL_AUDIODRIVER names a driver that failed or does not exist. Reset once opened, so a
        // later open looks for a real device again.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool opened = OpenMixer(&error);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            log.Write("audio: the dummy audio driver failed too (" + error + "); no mixer");
            gMixerTaken.store(false);
            return std::make_unique<SilentBackend>();
        }
        device.fallback = true;
    }
    Uint16 format = 0;
    if (Mix_QuerySpec(&device.frequency, &format, &device.speakers) == 0 || format != AUDIO_S16SYS ||
        device.frequency <= 0 || device.speakers <= 0) {
        log.Write("audio: the mixer opened in a format it cannot be fed; playing nothing");
        CloseMixer();
        gMixerTaken.store(false);
        return std::make_unique<SilentBackend>();
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    device.driver = driver ? driver : "";
    log.Write("audio: " + device.driver + " driver, " + std::to_string(device.frequency) + " Hz, " +
              std::to_string(device.speakers) + " speakers");
    return std::unique_ptr<AudioBackend>(new SdlMixerBackend(log, std::move(device)));
}

}  // namespace engine
