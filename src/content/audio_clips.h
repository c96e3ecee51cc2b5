// The game's sounds, synthesised in code at start-up: the effects that AudioManager plays, the ball's
// floor bounces and the three music loops. Each clip is named as the game names the sound, so the
// recordings of the headless audio backend read "Shoot", "CountTime", "MenuMusic".
//
// Effects are rendered at 44100 Hz; the music loops and the crowd cheers at 22050 Hz, which halves
// their cost and memory and loses nothing a phone speaker would play. Every noise comes from a fixed
// seed, so two calls give the same samples.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/audio/audio_clip.h"

struct GameClips {
    static constexpr int kEffectRate = 44100;
    static constexpr int kMusicRate = 22050;

    engine::AudioClipPtr Shoot, Click, Dialog, Money, Error, RimColision, BoardReward, Winner, Losser, Timeout,
        Firer, X4score, FallInNet, Finding, Finded, FallInNetFire, FallNetClear, BonusMoney;
    std::vector<engine::AudioClipPtr> CountTime;  // three variants, each named "CountTime"
    std::vector<engine::AudioClipPtr> Cheering;   // two variants, each named "Cheering", at kMusicRate
    std::vector<engine::AudioClipPtr> Bounce;     // three variants of the ball's floor bounce
    // Loops, 8 to 16 s each, seamless at the loop point.
    engine::AudioClipPtr MenuMusic, GameMusicCity, GameMusicBeach;

    // Every clip above, effects first, then the bounces, then the music.
    std::vector<engine::AudioClipPtr> All() const;
    size_t TotalBytes() const;
};

// Renders every sound of the game: about 21 ms in a release build (-O3; 32 ms at -O2, 130 ms in a
// debug build), 5.1 MB of samples, half of it the music.
GameClips MakeGameClips();
// The two halves of MakeGameClips, for a start-up that wants the effects first and the music later.
void MakeGameEffects(GameClips& clips);
void MakeGameMusic(GameClips& clips);
