// Music and sound effects. AudioManager is a kept single instance that plays the looping music and the
// one-shot effects of the whole game; other code names a sound by SoundEffect or MusicTrack. Two small
// components sit on scene objects: SoundEffects (a ball's floor bounce) and PlayLoopAudio (one clip on
// its object's source). Volumes come from the settings in GameData.
#pragma once

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

enum class SoundEffect : int32_t {
    Shoot = 0,
    Click = 1,
    Dialog = 2,
    Money = 3,
    Error = 4,
    RimColision = 5,
    BoardReward = 6,
    Winner = 7,
    Losser = 8,
    Timeout = 9,
    Firer = 10,
    X4score = 11,
    FallInNet = 12,
    Finding = 13,
    Finded = 14,
    CountTime = 15,
    Cheering = 16,
    FallInNetFire = 17,
    FallNetClear = 18,
    BonusMoney = 19,
};

enum class MusicTrack : int32_t { MenuMusic = 0, GameMusicCity = 1, GameMusicBeach = 2 };

// The name of an effect as it is written in code ("RimColision", "X4score", ...).
const char* SoundEffectName(SoundEffect effect);

class AudioManager : public engine::Component {
    HOOPS_COMPONENT(AudioManager)
public:
    static engine::Ref<AudioManager> instance;

    engine::AudioClipPtr ShootSound, ClickSound, DialogSound, MoneySound, ErrorSound, RimSound, BoardRewardSound,
        WinnerSound, LosserSound, TimeoutSound, FirerSound, X4Sound, FallNetSound, FallNetFireSound,
        FallNetClearSound, FindingSound, FindedSound, BonusMoneySound;
    std::vector<engine::AudioClipPtr> CountTimeSound, CheeringSound;
    engine::AudioClipPtr MenuMusic, GameMusicCity, GameMusicBeach;
    engine::Ref<engine::AudioSource> MusicSource;
    engine::Ref<engine::AudioSource> EffectSource;

    void PlaySoundEffect(SoundEffect effect);
    void PlayMusic(MusicTrack track);
    void Mute();
    void Unmute();

    void Awake() override;
};

// Plays a bounce when the ball's collider touches the floor, louder for harder contacts.
class SoundEffects : public engine::Component {
    HOOPS_COMPONENT(SoundEffects)
public:
    engine::Ref<engine::AudioSource> source;
    std::vector<engine::AudioClipPtr> bounce;
    float impact = 0;
    float impactVolume = 0;
    float minPitch = 0.95f;
    float maxPitch = 1.05f;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

// Starts one clip on its object's audio source when it starts and, if asked, each time it is enabled.
class PlayLoopAudio : public engine::Component {
    HOOPS_COMPONENT(PlayLoopAudio)
public:
    engine::AudioClipPtr audio;
    bool playStart = true;
    bool playEnable = false;
    engine::Ref<engine::AudioSource> audioSource;

    void PlayAudio();
    void Start() override;
    void OnEnable() override;
};
