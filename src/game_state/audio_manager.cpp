/*
 * Plays music, one-shot effects, floor bounces and single clips through audio sources, at the
 * volumes held in GameData. AudioManager registers itself as the shared instance in Awake, and its
 * sources and clips must be assigned from outside. A missing source or effect clip means silence,
 * not an error. Random choices in the manager and in SoundEffects draw from the same "audio"
 * stream, so each draw shifts the ones after it.
 */
#include "game_state/audio_manager.h"

#include <algorithm>

#include "game_state/game_data.h"
#include "platform/physics/collision.h"

engine::Ref<AudioManager> AudioManager::instance;

namespace {
// Read at every play, so a changed setting reaches the next sound. Without GameData the volume is
// full.
float EffectsVolume() { return GameData::instance ? GameData::instance->Sounds : 1.0f; }
float MusicVolume() { return GameData::instance ? GameData::instance->Music : 1.0f; }

const engine::AudioClipPtr& Pick(const std::vector<engine::AudioClipPtr>& list, engine::RandomStream& rng) {
    // The result is a reference, so an empty list needs a lasting empty clip to refer to.
    static const engine::AudioClipPtr none;
    if (list.empty()) return none;
    // The index is valid only because Range must leave out its upper end: three clips give 0, 1 or
    // 2.
    return list[static_cast<size_t>(rng.Range(0, static_cast<int>(list.size())))];
}
}  // namespace

const char* SoundEffectName(SoundEffect effect) {
    static const char* const names[] = {"Shoot",   "Click",     "Dialog",    "Money",       "Error",
                                        "RimColision", "BoardReward", "Winner", "Losser",   "Timeout",
                                        "Firer",   "X4score",   "FallInNet", "Finding",     "Finded",
                                        "CountTime", "Cheering", "FallInNetFire", "FallNetClear", "BonusMoney"};
    auto i = static_cast<int32_t>(effect);
    // The table follows the enum's values, so RimColision (5) is the sixth name. A new effect
    // needs its name in the same place and a higher limit here; other values give an empty string.
    return i >= 0 && i < 20 ? names[i] : "";
}

void AudioManager::Awake() {
    // A second manager removes its own object and the first one stays. The return keeps the doomed
    // one from taking over the instance.
    if (instance && instance.get() != this) {
        engine().DestroyImmediate(gameObject());
        return;
    }
    instance = this;
    engine().DontDestroyOnLoad(gameObject());
}

void AudioManager::PlaySoundEffect(SoundEffect effect) {
    if (!EffectSource) return;
    EffectSource->volume = EffectsVolume();
    auto& rng = engine().random().Stream("audio");
    engine::AudioClipPtr clip;
    switch (effect) {
        case SoundEffect::Shoot: clip = ShootSound; break;
        case SoundEffect::Click: clip = ClickSound; break;
        case SoundEffect::Dialog: clip = DialogSound; break;
        case SoundEffect::Money: clip = MoneySound; break;
        case SoundEffect::Error: clip = ErrorSound; break;
        case SoundEffect::RimColision: clip = RimSound; break;
        case SoundEffect::BoardReward: clip = BoardRewardSound; break;
        case SoundEffect::Winner: clip = WinnerSound; break;
        case SoundEffect::Losser: clip = LosserSound; break;
        case SoundEffect::Timeout: clip = TimeoutSound; break;
        case SoundEffect::Firer: clip = FirerSound; break;
        case SoundEffect::X4score: clip = X4Sound; break;
        case SoundEffect::FallInNet: clip = FallNetSound; break;
        case SoundEffect::Finding: clip = FindingSound; break;
        case SoundEffect::Finded: clip = FindedSound; break;
        case SoundEffect::CountTime: clip = Pick(CountTimeSound, rng); break;
        case SoundEffect::Cheering: clip = Pick(CheeringSound, rng); break;
        case SoundEffect::FallInNetFire: clip = FallNetFireSound; break;
        case SoundEffect::FallNetClear: clip = FallNetClearSound; break;
        case SoundEffect::BonusMoney: clip = BonusMoneySound; break;
    }
    // The clip is still empty if the effect matched no case, its field was not assigned or its
    // list has no entries.
    if (clip) EffectSource->PlayOneShot(clip);
}

void AudioManager::PlayMusic(MusicTrack track) {
    if (!MusicSource) return;
    MusicSource->loop = true;
    MusicSource->volume = MusicVolume();
    // A track that is neither beach nor city falls back to the menu music.
    engine::AudioClipPtr clip = track == MusicTrack::GameMusicBeach ? GameMusicBeach
                                : track == MusicTrack::GameMusicCity ? GameMusicCity
                                                                     : MenuMusic;
    // Asking for the track already playing starts it again from the beginning.
    MusicSource->Stop();
    MusicSource->clip = clip;
    MusicSource->Play();
}

void AudioManager::Mute() {
    // Muting leaves the volumes alone, so Unmute has nothing to restore.
    if (MusicSource) MusicSource->mute = true;
    if (EffectSource) EffectSource->mute = true;
}

void AudioManager::Unmute() {
    if (MusicSource) MusicSource->mute = false;
    if (EffectSource) EffectSource->mute = false;
}

void SoundEffects::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.otherTag != "Floor" || !source) return;
    auto& rng = engine().random().Stream("audio");
    source->pitch = rng.Range(minPitch, maxPitch);
    // Contact speed becomes loudness: 10 units give 0.7, and from about 14.3 the clamp below holds
    // it at full.
    impact = collision.relativeVelocity.length() * 0.07f;
    impactVolume = std::clamp(impact, 0.0f, 1.0f);
    const engine::AudioClipPtr& clip = Pick(bounce, rng);
    if (clip) source->PlayOneShot(clip, EffectsVolume() * impactVolume);
}

void PlayLoopAudio::Start() {
    audioSource = GetComponent<engine::AudioSource>();
    if (playStart) PlayAudio();
}

void PlayLoopAudio::OnEnable() {
    if (playEnable) PlayAudio();
}

void PlayLoopAudio::PlayAudio() {
    // OnEnable may call this before Start has fetched the source; then nothing plays. Whether the
    // clip repeats is left to the source's own loop flag.
    if (!audioSource) return;
    audioSource->clip = audio;
    audioSource->volume = EffectsVolume();
    audioSource->Play();
}
