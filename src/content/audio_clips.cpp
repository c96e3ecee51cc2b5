#include "content/audio_clips.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "platform/audio/synth.h"

using engine::AudioClipPtr;
using engine::synth::AddNoise;
using engine::synth::AddTone;
using engine::synth::Buffer;
using engine::synth::Filter;
using engine::synth::Finish;
using engine::synth::Mix;
using engine::synth::Noise;
using engine::synth::NoiseBurst;
using engine::synth::NoteHz;
using engine::synth::Tone;
using engine::synth::Wave;

namespace {
constexpr int kFx = GameClips::kEffectRate;
constexpr int kMusic = GameClips::kMusicRate;
// A crowd has nothing above 11 kHz worth its cost: the cheers use the music's rate.
constexpr int kCrowd = GameClips::kMusicRate;
// Effects peak a little below full scale; the music sits lower so effects stand out over it.
constexpr float kEffectPeak = 0.9f;
constexpr float kMusicPeak = 0.75f;

// ---- instruments shared by several sounds ----

// A struck bar: the fundamental with two quieter, faster-dying overtones at `ratio2` and `ratio3`
// times its frequency: 2 and 3 for a steel pan (tuned harmonics), 2.76 and 5.4 for a bell or chime.
void Struck(Buffer& b, double start, double freq, float gain, double decay, double ratio2, double ratio3,
            double length = 0) {
    const double len = length > 0 ? length : decay * 6.0;
    AddTone(b, Tone{.start = start, .length = len, .freq = freq, .gain = gain, .attack = 0.002, .decay = decay,
                    .release = 0.02});
    AddTone(b, Tone{.start = start, .length = len, .freq = freq * ratio2, .gain = gain * 0.35f, .attack = 0.002,
                    .decay = decay * 0.45, .release = 0.02});
    AddTone(b, Tone{.start = start, .length = len, .freq = freq * ratio3, .gain = gain * 0.12f, .attack = 0.002,
                    .decay = decay * 0.25, .release = 0.02});
}

void Bell(Buffer& b, double start, double freq, float gain, double decay) {
    Struck(b, start, freq, gain, decay, 2.76, 5.4);
}

void SteelPan(Buffer& b, double start, double freq, float gain, double length) {
    Struck(b, start, freq, gain, 0.28, 2.0, 3.0, length);
}

// Fire: a low roar that brightens as it flares, with random crackles on top.
void Fire(Buffer& b, double start, double length, float gain, uint32_t seed) {
    AddNoise(b, NoiseBurst{.start = start, .length = length, .gain = gain, .attack = length * 0.3,
                           .release = length * 0.5, .mode = Filter::Mode::LowPass, .cutoff = 350,
                           .cutoffEnd = 1800, .q = 0.9, .seed = seed});
    AddNoise(b, NoiseBurst{.start = start, .length = length, .gain = gain * 0.8f, .attack = length * 0.2,
                           .release = length * 0.6, .mode = Filter::Mode::BandPass, .cutoff = 140, .q = 1.2,
                           .seed = seed + 1});
    Noise pick(seed + 2);
    const int crackles = static_cast<int>(length * 40);
    for (int i = 0; i < crackles; ++i) {
        const double at = start + length * 0.1 + pick.Unit() * length * 0.75;
        AddNoise(b, NoiseBurst{.start = at, .length = 0.012, .gain = gain * (0.6f + 0.8f * pick.Unit()),
                               .attack = 0.0003, .decay = 0.0025, .release = 0.002,
                               .mode = Filter::Mode::HighPass, .cutoff = 2500.0 + 3000.0 * pick.Unit(),
                               .seed = seed + 10 + static_cast<uint32_t>(i)});
    }
}

// ---- the effects ----

AudioClipPtr MakeShoot() {
    Buffer b(kFx, 0.38);
    // Air rushing past the ball: band-passed noise whose pitch climbs, then falls away.
    AddNoise(b, NoiseBurst{.length = 0.38, .gain = 1.0f, .attack = 0.13, .release = 0.22, .cutoff = 450,
                           .cutoffEnd = 2600, .q = 1.4, .seed = 11});
    AddNoise(b, NoiseBurst{.length = 0.3, .gain = 0.4f, .attack = 0.1, .release = 0.18,
                           .mode = Filter::Mode::LowPass, .cutoff = 300, .cutoffEnd = 700, .seed = 12});
    return Finish(std::move(b), "Shoot", 0.8f);
}

AudioClipPtr MakeClick() {
    Buffer b(kFx, 0.045);
    AddTone(b, Tone{.length = 0.045, .freq = 2300, .gain = 0.8f, .attack = 0.0004, .decay = 0.006, .release = 0.005});
    AddNoise(b, NoiseBurst{.length = 0.02, .gain = 0.5f, .attack = 0.0002, .decay = 0.002, .release = 0.003,
                           .mode = Filter::Mode::HighPass, .cutoff = 4000, .seed = 21});
    return Finish(std::move(b), "Click", 0.7f);
}

AudioClipPtr MakeDialog() {
    Buffer b(kFx, 0.15);
    AddTone(b, Tone{.length = 0.15, .freq = 560, .freqEnd = 240, .gain = 0.8f, .attack = 0.002, .decay = 0.04,
                    .release = 0.03});
    AddTone(b, Tone{.length = 0.1, .freq = 1120, .freqEnd = 480, .wave = Wave::Triangle, .gain = 0.15f,
                    .attack = 0.002, .decay = 0.02, .release = 0.02});
    return Finish(std::move(b), "Dialog", 0.75f);
}

AudioClipPtr MakeMoney() {
    Buffer b(kFx, 0.55);
    // The arcade coin: a short B5 jumping a fourth to a ringing E6, a soft square for brightness.
    AddTone(b, Tone{.length = 0.075, .freq = NoteHz(83), .wave = Wave::Square, .gain = 0.35f, .attack = 0.002,
                    .release = 0.01, .lowpassHz = 4500});
    AddTone(b, Tone{.start = 0.07, .length = 0.48, .freq = NoteHz(88), .wave = Wave::Square, .gain = 0.35f,
                    .attack = 0.002, .decay = 0.13, .release = 0.05, .lowpassHz = 4500});
    // A second coin a moment later, quieter and higher: a jingle rather than a single blip.
    Bell(b, 0.16, NoteHz(95), 0.25f, 0.09);
    Bell(b, 0.24, NoteHz(100), 0.18f, 0.07);
    return Finish(std::move(b), "Money", kEffectPeak);
}

AudioClipPtr MakeError() {
    Buffer b(kFx, 0.46);
    // Two low pulses of slightly detuned saws: the beating between them is the buzz.
    for (double at : {0.0, 0.24}) {
        AddTone(b, Tone{.start = at, .length = 0.2, .freq = 110, .wave = Wave::Saw, .gain = 0.4f, .attack = 0.005,
                        .release = 0.04, .lowpassHz = 900});
        AddTone(b, Tone{.start = at, .length = 0.2, .freq = 116.5, .wave = Wave::Saw, .gain = 0.4f,
                        .attack = 0.005, .release = 0.04, .lowpassHz = 900});
    }
    return Finish(std::move(b), "Error", 0.8f);
}

AudioClipPtr MakeRimColision() {
    Buffer b(kFx, 0.75);
    // Steel rings at inharmonic partials, the high ones dying first; a noise tick is the strike.
    constexpr std::array<std::array<double, 3>, 5> partials = {{
        {1.00, 1.00, 0.32}, {2.32, 0.70, 0.22}, {4.25, 0.45, 0.14}, {6.63, 0.30, 0.09}, {9.38, 0.18, 0.05}}};
    for (const auto& p : partials)
        AddTone(b, Tone{.length = 0.75, .freq = 410 * p[0], .gain = static_cast<float>(p[1]) * 0.4f,
                        .attack = 0.0008, .decay = p[2], .release = 0.05});
    AddNoise(b, NoiseBurst{.length = 0.04, .gain = 0.5f, .attack = 0.0003, .decay = 0.008,
                           .mode = Filter::Mode::HighPass, .cutoff = 3000, .seed = 51});
    return Finish(std::move(b), "RimColision", kEffectPeak);
}

AudioClipPtr MakeBoardReward() {
    Buffer b(kFx, 1.0);
    // C major arpeggio up to the octave, chimes overlapping as they ring.
    constexpr std::array<int, 5> notes = {84, 88, 91, 96, 100};
    for (size_t i = 0; i < notes.size(); ++i)
        Bell(b, 0.075 * static_cast<double>(i), NoteHz(notes[i]), i + 1 == notes.size() ? 0.4f : 0.3f, 0.22);
    return Finish(std::move(b), "BoardReward", kEffectPeak);
}

// A brass-like note: a low-passed saw with a triangle under it and a little vibrato.
void Brass(Buffer& b, double start, double length, double freq, float gain, double vibrato = 0) {
    AddTone(b, Tone{.start = start, .length = length, .freq = freq, .wave = Wave::Saw, .gain = gain * 0.6f,
                    .attack = 0.02, .release = std::min(0.15, length * 0.4), .vibratoHz = 5.5,
                    .vibratoCents = vibrato, .lowpassHz = 2200});
    AddTone(b, Tone{.start = start, .length = length, .freq = freq, .wave = Wave::Triangle, .gain = gain * 0.5f,
                    .attack = 0.015, .release = std::min(0.15, length * 0.4), .vibratoHz = 5.5,
                    .vibratoCents = vibrato});
}

AudioClipPtr MakeWinner() {
    Buffer b(kFx, 1.35);
    // G4 C5 E5, then a held G5 over a C major chord.
    Brass(b, 0.00, 0.13, NoteHz(67), 0.3f);
    Brass(b, 0.14, 0.13, NoteHz(72), 0.3f);
    Brass(b, 0.28, 0.13, NoteHz(76), 0.3f);
    Brass(b, 0.42, 0.93, NoteHz(79), 0.35f, 18);
    Brass(b, 0.42, 0.93, NoteHz(72), 0.2f);
    Brass(b, 0.42, 0.93, NoteHz(76), 0.2f);
    Brass(b, 0.42, 0.93, NoteHz(60), 0.2f);
    AddNoise(b, NoiseBurst{.start = 0.42, .length = 0.5, .gain = 0.25f, .attack = 0.001, .decay = 0.15,
                           .release = 0.1, .mode = Filter::Mode::HighPass, .cutoff = 6000, .seed = 71});
    return Finish(std::move(b), "Winner", kEffectPeak);
}

AudioClipPtr MakeLosser() {
    Buffer b(kFx, 1.45);
    // Three falling semitones and a long, sagging fourth: the sad trombone.
    constexpr std::array<int, 3> steps = {67, 66, 65};
    for (size_t i = 0; i < steps.size(); ++i) {
        const double at = 0.32 * static_cast<double>(i);
        AddTone(b, Tone{.start = at, .length = 0.3, .freq = NoteHz(steps[i]), .wave = Wave::Square, .gain = 0.3f,
                        .attack = 0.03, .release = 0.08, .lowpassHz = 1100});
        AddTone(b, Tone{.start = at, .length = 0.3, .freq = NoteHz(steps[i]), .wave = Wave::Triangle,
                        .gain = 0.3f, .attack = 0.03, .release = 0.08});
    }
    AddTone(b, Tone{.start = 0.96, .length = 0.49, .freq = NoteHz(64), .freqEnd = NoteHz(63), .wave = Wave::Square,
                    .gain = 0.3f, .attack = 0.03, .release = 0.2, .vibratoHz = 5, .vibratoCents = 35,
                    .lowpassHz = 1100});
    AddTone(b, Tone{.start = 0.96, .length = 0.49, .freq = NoteHz(64), .freqEnd = NoteHz(63), .wave = Wave::Triangle,
                    .gain = 0.3f, .attack = 0.03, .release = 0.2, .vibratoHz = 5, .vibratoCents = 35});
    return Finish(std::move(b), "Losser", 0.8f);
}

AudioClipPtr MakeTimeout() {
    Buffer b(kFx, 0.85);
    // The scoreboard horn: two squares a semitone apart, harsh on purpose but low-passed.
    AddTone(b, Tone{.length = 0.85, .freq = 196, .wave = Wave::Square, .gain = 0.35f, .attack = 0.01,
                    .release = 0.06, .lowpassHz = 2400});
    AddTone(b, Tone{.length = 0.85, .freq = 207.7, .wave = Wave::Square, .gain = 0.35f, .attack = 0.01,
                    .release = 0.06, .lowpassHz = 2400});
    AddTone(b, Tone{.length = 0.85, .freq = 98, .wave = Wave::Saw, .gain = 0.2f, .attack = 0.01, .release = 0.06,
                    .lowpassHz = 800});
    return Finish(std::move(b), "Timeout", 0.8f);
}

AudioClipPtr MakeFirer() {
    Buffer b(kFx, 0.65);
    Fire(b, 0, 0.65, 0.8f, 101);
    return Finish(std::move(b), "Firer", kEffectPeak);
}

AudioClipPtr MakeX4score() {
    Buffer b(kFx, 0.75);
    // Three octaves up in 0.7 s with a fast wobble: power rising.
    AddTone(b, Tone{.length = 0.72, .freq = 220, .freqEnd = 1760, .wave = Wave::Square, .gain = 0.25f,
                    .attack = 0.01, .release = 0.12, .vibratoHz = 14, .vibratoCents = 40, .lowpassHz = 3000});
    AddTone(b, Tone{.length = 0.72, .freq = 440, .freqEnd = 3520, .gain = 0.3f, .attack = 0.01, .release = 0.12,
                    .vibratoHz = 14, .vibratoCents = 40});
    Bell(b, 0.62, NoteHz(100), 0.2f, 0.05);
    return Finish(std::move(b), "X4score", 0.85f);
}

// The net: a quick rustle of band-passed noise, pitched down as the ball drops through.
void Swish(Buffer& b, double start, double length, double from, double to, double q, float gain, uint32_t seed) {
    AddNoise(b, NoiseBurst{.start = start, .length = length, .gain = gain, .attack = 0.015, .decay = length * 0.35,
                           .release = length * 0.25, .cutoff = from, .cutoffEnd = to, .q = q, .seed = seed});
}

AudioClipPtr MakeFallInNet() {
    Buffer b(kFx, 0.32);
    // A double rustle: the cords catch the ball, then let it go.
    Swish(b, 0.0, 0.18, 3200, 1800, 1.2, 0.9f, 121);
    Swish(b, 0.09, 0.23, 2600, 1500, 1.0, 0.7f, 122);
    return Finish(std::move(b), "FallInNet", 0.8f);
}

AudioClipPtr MakeFinding() {
    Buffer b(kFx, 0.2);
    // A sonar ping with one faint echo; it repeats every 0.25 s, so it stays shorter than that.
    AddTone(b, Tone{.length = 0.09, .freq = 1320, .gain = 0.7f, .attack = 0.002, .decay = 0.03, .release = 0.02});
    AddTone(b, Tone{.start = 0.1, .length = 0.09, .freq = 1320, .gain = 0.2f, .attack = 0.002, .decay = 0.025,
                    .release = 0.02});
    return Finish(std::move(b), "Finding", 0.7f);
}

AudioClipPtr MakeFinded() {
    Buffer b(kFx, 0.8);
    // Ding-ding, a fourth up: found.
    Bell(b, 0.0, NoteHz(88), 0.35f, 0.15);
    Bell(b, 0.11, NoteHz(93), 0.45f, 0.22);
    return Finish(std::move(b), "Finded", kEffectPeak);
}

AudioClipPtr MakeCountTime(int variant) {
    Buffer b(kFx, 0.13);
    switch (variant) {
        case 0:  // wood-block tick
            AddTone(b, Tone{.length = 0.08, .freq = 1800, .gain = 0.7f, .attack = 0.0005, .decay = 0.015,
                            .release = 0.01});
            AddNoise(b, NoiseBurst{.length = 0.03, .gain = 0.4f, .attack = 0.0003, .decay = 0.004, .cutoff = 2600,
                                   .q = 2, .seed = 151});
            break;
        case 1:  // clean beep
            AddTone(b, Tone{.length = 0.12, .freq = 880, .gain = 0.6f, .attack = 0.003, .release = 0.025});
            AddTone(b, Tone{.length = 0.12, .freq = 1760, .gain = 0.1f, .attack = 0.003, .release = 0.025});
            break;
        default:  // lower tock
            AddTone(b, Tone{.length = 0.11, .freq = 680, .freqEnd = 600, .wave = Wave::Triangle, .gain = 0.7f,
                            .attack = 0.0008, .decay = 0.03, .release = 0.02});
            AddNoise(b, NoiseBurst{.length = 0.02, .gain = 0.3f, .attack = 0.0003, .decay = 0.003, .cutoff = 1800,
                                   .q = 2, .seed = 153});
            break;
    }
    return Finish(std::move(b), "CountTime", 0.75f);
}

// A crowd: three bands of noise that swell and fall independently (the murmur of many voices), a
// scatter of voices shouting "whoo" on rising glides, and claps.
AudioClipPtr MakeCheering(int variant) {
    const uint32_t seed = 200u + 50u * static_cast<uint32_t>(variant);
    const double length = variant == 0 ? 2.2 : 2.6;
    Buffer b(kCrowd, length);
    constexpr std::array<double, 3> bands = {550, 1100, 2300};
    for (size_t k = 0; k < bands.size(); ++k)
        AddNoise(b, NoiseBurst{.length = length, .gain = 0.5f, .attack = 0.4, .release = 0.8, .cutoff = bands[k],
                               .q = 0.9, .seed = seed + static_cast<uint32_t>(k),
                               .tremoloHz = 0.6 + 0.35 * static_cast<double>(k) + 0.2 * variant,
                               .tremoloDepth = 0.45, .tremoloPhase = 0.3 * static_cast<double>(k + 1)});
    Noise pick(seed + 7);
    for (int i = 0; i < 10; ++i) {
        const double at = pick.Unit() * (length - 1.0);
        const double f = 300.0 + 350.0 * pick.Unit();
        AddTone(b, Tone{.start = at, .length = 0.5 + 0.4 * pick.Unit(), .freq = f, .freqEnd = f * 1.35,
                        .wave = Wave::Triangle, .gain = 0.06f, .attack = 0.08, .release = 0.25, .vibratoHz = 6,
                        .vibratoCents = 25});
    }
    const int claps = static_cast<int>(length * 28);
    for (int i = 0; i < claps; ++i) {
        const double at = pick.Unit() * (length - 0.5);
        AddNoise(b, NoiseBurst{.start = at, .length = 0.03, .gain = 0.25f + 0.25f * pick.Unit(), .attack = 0.0005,
                               .decay = 0.007, .release = 0.005, .cutoff = 1200.0 + 900.0 * pick.Unit(), .q = 1.5,
                               .seed = seed + 20 + static_cast<uint32_t>(i)});
    }
    return Finish(std::move(b), "Cheering", 0.8f);
}

AudioClipPtr MakeFallInNetFire() {
    Buffer b(kFx, 0.6);
    Swish(b, 0.0, 0.25, 3000, 1600, 1.2, 0.8f, 171);
    Fire(b, 0.05, 0.55, 0.6f, 175);
    return Finish(std::move(b), "FallInNetFire", kEffectPeak);
}

AudioClipPtr MakeFallNetClear() {
    Buffer b(kFx, 0.36);
    // Nothing but net: one crisp, narrow swish with an airy top and no rustle.
    Swish(b, 0.0, 0.34, 5200, 2400, 2.5, 1.0f, 181);
    AddNoise(b, NoiseBurst{.length = 0.22, .gain = 0.25f, .attack = 0.01, .decay = 0.06, .release = 0.05,
                           .mode = Filter::Mode::HighPass, .cutoff = 7000, .seed = 182});
    return Finish(std::move(b), "FallNetClear", 0.8f);
}

AudioClipPtr MakeBonusMoney() {
    Buffer b(kFx, 0.85);
    // Sparkle: quick pings on a high pentatonic scale at random moments, over a faint airy hiss.
    constexpr std::array<int, 6> scale = {96, 98, 100, 103, 105, 108};
    Noise pick(191);
    for (int i = 0; i < 14; ++i) {
        const double at = 0.6 * pick.Unit();
        const int note = scale[static_cast<size_t>(pick.Unit() * static_cast<float>(scale.size()))];
        AddTone(b, Tone{.start = at, .length = 0.22, .freq = NoteHz(note), .gain = 0.2f + 0.2f * pick.Unit(),
                        .attack = 0.001, .decay = 0.05, .release = 0.02});
    }
    AddNoise(b, NoiseBurst{.length = 0.8, .gain = 0.08f, .attack = 0.1, .release = 0.4,
                           .mode = Filter::Mode::HighPass, .cutoff = 8000, .seed = 192});
    return Finish(std::move(b), "BonusMoney", 0.85f);
}

AudioClipPtr MakeBounce(int variant) {
    Buffer b(kFx, 0.26);
    const double base = 120.0 + 15.0 * variant;
    // The thud of the rubber on the floor, the slap of the contact, and the air inside ringing.
    AddTone(b, Tone{.length = 0.26, .freq = base, .freqEnd = base * 0.45, .gain = 0.9f, .attack = 0.001,
                    .decay = 0.055, .release = 0.04});
    AddNoise(b, NoiseBurst{.length = 0.05, .gain = 0.5f, .attack = 0.0005, .decay = 0.01, .release = 0.01,
                           .mode = Filter::Mode::LowPass, .cutoff = 900, .seed = 211u + static_cast<uint32_t>(variant)});
    AddTone(b, Tone{.length = 0.2, .freq = base * 3.1, .gain = 0.15f, .attack = 0.001, .decay = 0.03, .release = 0.03});
    return Finish(std::move(b), "Bounce", kEffectPeak);
}

// ---- the music ----

enum class Instrument { Kick, Snare, Hat, OpenHat, Shaker, Rim, Conga, HighConga, Bass, Pad, Keys, Pluck, Pan, Lead };

// Renders one hit or note of an instrument into `b` from its start, at full gain.
void RenderInstrument(Buffer& b, Instrument instrument, int note, double length) {
    const double f = NoteHz(note);
    switch (instrument) {
        case Instrument::Kick:
            AddTone(b, Tone{.length = length, .freq = 140, .freqEnd = 45, .gain = 1.0f, .attack = 0.001, .decay = 0.12,
                            .release = 0.03});
            AddNoise(b, NoiseBurst{.length = 0.015, .gain = 0.25f, .attack = 0.0005, .decay = 0.003, .release = 0.005,
                                   .mode = Filter::Mode::LowPass, .cutoff = 3000, .seed = 301});
            break;
        case Instrument::Snare:
            AddNoise(b, NoiseBurst{.length = length, .gain = 1.0f, .attack = 0.001, .decay = 0.06, .release = 0.04,
                                   .cutoff = 2200, .q = 0.6, .seed = 311});
            AddTone(b, Tone{.length = 0.12, .freq = 190, .freqEnd = 165, .wave = Wave::Triangle, .gain = 0.6f,
                            .attack = 0.001, .decay = 0.04, .release = 0.03});
            break;
        case Instrument::Hat:
        case Instrument::OpenHat:
            AddNoise(b, NoiseBurst{.length = length, .gain = 1.0f, .attack = 0.0005,
                                   .decay = instrument == Instrument::OpenHat ? 0.08 : 0.014, .release = 0.02,
                                   .mode = Filter::Mode::HighPass, .cutoff = 7000, .seed = 321});
            break;
        case Instrument::Shaker:
            AddNoise(b, NoiseBurst{.length = length, .gain = 1.0f, .attack = 0.012, .decay = 0.02, .release = 0.02,
                                   .cutoff = 6000, .q = 1.2, .seed = 331});
            break;
        case Instrument::Rim:
            AddNoise(b, NoiseBurst{.length = length, .gain = 1.0f, .attack = 0.0008, .decay = 0.015, .release = 0.02,
                                   .cutoff = 1800, .q = 2.0, .seed = 341});
            break;
        case Instrument::Conga:
        case Instrument::HighConga: {
            const double hz = instrument == Instrument::HighConga ? 260.0 : 200.0;
            AddTone(b, Tone{.length = length, .freq = hz, .freqEnd = hz * 0.9, .gain = 1.0f, .attack = 0.001,
                            .decay = 0.06, .release = 0.03});
            break;
        }
        case Instrument::Bass:
            // Plucked: a sine with a little triangle for definition on small speakers.
            AddTone(b, Tone{.length = length, .freq = f, .gain = 1.0f, .attack = 0.006, .decay = 0.5, .release = 0.05});
            AddTone(b, Tone{.length = length, .freq = f, .wave = Wave::Triangle, .gain = 0.3f, .attack = 0.006,
                            .decay = 0.3, .release = 0.05});
            break;
        case Instrument::Pad:
            // A triangle with a slow swell.
            AddTone(b, Tone{.length = length, .freq = f, .wave = Wave::Triangle, .gain = 1.0f, .attack = 0.25,
                            .release = 0.5});
            break;
        case Instrument::Keys:
            // An electric piano: a fading sine with a bell-like overtone two octaves up.
            Struck(b, 0, f, 1.0f, 0.35, 2.0, 4.0, length);
            break;
        case Instrument::Pluck:
            Struck(b, 0, f, 1.0f, 0.3, 2.0, 4.0, length);
            break;
        case Instrument::Pan:
            SteelPan(b, 0, f, 1.0f, length);
            break;
        case Instrument::Lead:
            AddTone(b, Tone{.length = length, .freq = f, .wave = Wave::Square, .gain = 1.0f, .attack = 0.005,
                            .decay = 0.2, .release = 0.04, .lowpassHz = 1800});
            break;
    }
}

// A music loop under construction, written in bars and beats. Every distinct sound (an instrument at
// a pitch and a length) is rendered once and mixed in wherever it plays, as a tracker plays samples:
// a loop repeats its hits and notes so often that this is most of the saving that keeps start-up
// fast. The buffer wraps, so notes ringing past the end continue at the start: the loop has no seam.
class Track {
public:
    Track(double bpm, int bars) : bpm_(bpm), bars_(bars), buffer_(kMusic, beat() * 4.0 * bars, true) {}

    double beat() const { return 60.0 / bpm_; }
    int bars() const { return bars_; }
    double at(int bar, double beatInBar) const { return beat() * (4.0 * bar + beatInBar); }

    void Play(Instrument instrument, double at, float gain, int note = 0, double length = 0) {
        if (length <= 0) length = DefaultLength(instrument);
        const auto key = std::make_tuple(static_cast<int>(instrument), note, static_cast<int>(length * 1000.0));
        auto it = sounds_.find(key);
        if (it == sounds_.end()) {
            Buffer sound(kMusic, length);
            RenderInstrument(sound, instrument, note, length);
            it = sounds_.emplace(key, std::move(sound)).first;
        }
        Mix(buffer_, it->second, at, gain);
    }

    AudioClipPtr Finish(std::string name) && {
        // The ends sit at zero: the wrap already made the loop continuous; this keeps a player that
        // does not loop exactly from clicking at the start.
        return engine::synth::Finish(std::move(buffer_), std::move(name), kMusicPeak, 0.004);
    }

private:
    static double DefaultLength(Instrument instrument) {
        switch (instrument) {
            case Instrument::Kick: return 0.32;
            case Instrument::Snare: return 0.22;
            case Instrument::Hat: return 0.06;
            case Instrument::OpenHat: return 0.25;
            case Instrument::Shaker: return 0.08;
            case Instrument::Rim: return 0.06;
            case Instrument::Conga:
            case Instrument::HighConga: return 0.18;
            default: return 0.5;
        }
    }

    double bpm_;
    int bars_;
    Buffer buffer_;
    std::map<std::tuple<int, int, int>, Buffer> sounds_;
};

struct Tempo {
    double bpm;
    int bars;
};
constexpr Tempo kMenuTempo{84, 4}, kCityTempo{95, 4}, kBeachTempo{104, 4};

AudioClipPtr MakeMenuMusic() {
    // I - vi - IV - V in C at 84 BPM: pads, a walking bass, a gentle arpeggio and a soft beat.
    Track t(kMenuTempo.bpm, kMenuTempo.bars);
    struct Chord {
        int root;
        std::array<int, 4> pad;
    };
    constexpr std::array<Chord, 4> chords = {{{36, {60, 64, 67, 71}},   // Cmaj7
                                              {33, {57, 60, 64, 67}},   // Am7
                                              {29, {57, 60, 64, 65}},   // Fmaj7
                                              {31, {55, 59, 62, 65}}}};  // G7
    constexpr std::array<int, 8> arp = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int bar = 0; bar < t.bars(); ++bar) {
        const Chord& c = chords[static_cast<size_t>(bar)];
        // Pads overlap into the next bar; the last one wraps into the first.
        for (int note : c.pad) t.Play(Instrument::Pad, t.at(bar, 0), 0.09f, note, t.beat() * 4.0 + 0.3);
        t.Play(Instrument::Bass, t.at(bar, 0), 0.45f, c.root + 12, t.beat() * 1.4);
        t.Play(Instrument::Bass, t.at(bar, 2), 0.4f, c.root + 19, t.beat() * 0.9);
        t.Play(Instrument::Bass, t.at(bar, 3.5), 0.35f, c.root + 12, t.beat() * 0.5);
        for (int step = 0; step < 8; ++step)
            t.Play(Instrument::Pluck, t.at(bar, 0.5 * step), 0.07f,
                   c.pad[static_cast<size_t>(arp[static_cast<size_t>(step)])] + 12, 0.9);
        t.Play(Instrument::Kick, t.at(bar, 0), 0.45f);
        t.Play(Instrument::Kick, t.at(bar, 2.5), 0.3f);
        t.Play(Instrument::Rim, t.at(bar, 1), 0.3f);
        t.Play(Instrument::Rim, t.at(bar, 3), 0.3f);
        for (int eighth = 0; eighth < 8; ++eighth) t.Play(Instrument::Hat, t.at(bar, 0.5 * eighth), eighth % 2 ? 0.12f : 0.07f);
    }
    return std::move(t).Finish("MenuMusic");
}

AudioClipPtr MakeGameMusicCity() {
    // A boom-bap groove in A minor at 95 BPM: swung hats, a bass on the kicks, piano stabs and a short
    // hook every other bar.
    Track t(kCityTempo.bpm, kCityTempo.bars);
    const double swing = t.beat() * 0.08;
    struct Chord {
        int root;
        std::array<int, 4> keys;
    };
    constexpr std::array<Chord, 4> chords = {{{33, {57, 60, 64, 67}},   // Am7
                                              {33, {57, 60, 64, 67}},   // Am7
                                              {26, {57, 60, 62, 65}},   // Dm7
                                              {28, {55, 59, 62, 64}}}};  // Em7
    constexpr std::array<int, 4> kicks = {0, 3, 8, 10};  // sixteenths of a bar; the bass follows them
    constexpr std::array<std::array<double, 2>, 4> hook = {{{0.0, 76}, {0.5, 79}, {1.0, 81}, {1.75, 76}}};
    for (int bar = 0; bar < t.bars(); ++bar) {
        const Chord& c = chords[static_cast<size_t>(bar)];
        for (int step : kicks) {
            const double at = t.at(bar, step / 4.0);
            t.Play(Instrument::Kick, at, step == 0 ? 0.7f : 0.5f);
            t.Play(Instrument::Bass, at, 0.5f, step == 10 ? c.root + 19 : c.root + 12,
                   step == 0 ? t.beat() * 1.5 : t.beat() * 0.6);
        }
        t.Play(Instrument::Snare, t.at(bar, 1), 0.5f);
        t.Play(Instrument::Snare, t.at(bar, 3), 0.5f);
        for (int eighth = 0; eighth < 8; ++eighth) {
            const bool open = eighth == 7 && bar % 2 == 1;
            t.Play(open ? Instrument::OpenHat : Instrument::Hat, t.at(bar, 0.5 * eighth) + (eighth % 2 ? swing : 0.0),
                   eighth % 2 ? 0.11f : 0.18f);
        }
        for (int note : c.keys) {
            t.Play(Instrument::Keys, t.at(bar, 1.5) + swing, 0.08f, note, t.beat() * 1.2);
            t.Play(Instrument::Keys, t.at(bar, 3.5) + swing, 0.06f, note, t.beat() * 0.4);
        }
        if (bar % 2 == 1)
            for (const auto& h : hook)
                t.Play(Instrument::Lead, t.at(bar, h[0]), 0.07f, static_cast<int>(h[1]), t.beat() * 0.45);
    }
    return std::move(t).Finish("GameMusicCity");
}

AudioClipPtr MakeGameMusicBeach() {
    // A calypso in C at 104 BPM: a steel-pan melody, pan chords on the off-beats, a bouncing bass,
    // shaker and congas.
    Track t(kBeachTempo.bpm, kBeachTempo.bars);
    constexpr std::array<int, 4> roots = {36, 29, 31, 36};  // C F G C
    constexpr std::array<std::array<int, 4>, 4> chords = {{{60, 64, 67, 72}, {60, 65, 69, 72}, {59, 62, 65, 67},
                                                          {60, 64, 67, 72}}};
    // The tune, as (beat from the loop start, MIDI note).
    constexpr std::array<std::array<double, 2>, 22> melody = {{
        {0.0, 76}, {0.75, 79}, {1.5, 84}, {2.0, 79}, {2.5, 76}, {3.5, 79},
        {4.0, 77}, {4.75, 81}, {5.5, 84}, {6.0, 81}, {6.5, 77}, {7.5, 72},
        {8.0, 79}, {8.75, 83}, {9.5, 86}, {10.0, 84}, {10.5, 83}, {11.5, 77},
        {12.0, 76}, {12.5, 79}, {13.0, 84}, {13.5, 88}}};
    // The tune leads: a phone speaker plays little of the bass, so the pans sit on top.
    for (const auto& m : melody) t.Play(Instrument::Pan, t.beat() * m[0], 0.4f, static_cast<int>(m[1]), 0.9);
    for (int bar = 0; bar < t.bars(); ++bar) {
        const int root = roots[static_cast<size_t>(bar)];
        t.Play(Instrument::Bass, t.at(bar, 0), 0.5f, root + 12, t.beat() * 1.2);
        t.Play(Instrument::Bass, t.at(bar, 1.5), 0.4f, root + 19, t.beat() * 0.5);
        t.Play(Instrument::Bass, t.at(bar, 2), 0.45f, root + 12, t.beat() * 1.2);
        t.Play(Instrument::Bass, t.at(bar, 3.5), 0.4f, root + 19, t.beat() * 0.5);
        for (double off : {0.5, 1.5, 2.5, 3.5})
            for (int note : chords[static_cast<size_t>(bar)]) t.Play(Instrument::Pan, t.at(bar, off), 0.05f, note, 0.3);
        t.Play(Instrument::Kick, t.at(bar, 0), 0.35f);
        t.Play(Instrument::Kick, t.at(bar, 2), 0.28f);
        t.Play(Instrument::Conga, t.at(bar, 1.5), 0.25f);
        t.Play(Instrument::HighConga, t.at(bar, 3), 0.25f);
        t.Play(Instrument::Conga, t.at(bar, 3.5), 0.25f);
        for (int eighth = 0; eighth < 8; ++eighth)
            t.Play(Instrument::Shaker, t.at(bar, 0.5 * eighth), eighth % 2 ? 0.16f : 0.09f);
    }
    return std::move(t).Finish("GameMusicBeach");
}
}  // namespace

std::vector<AudioClipPtr> GameClips::All() const {
    std::vector<AudioClipPtr> all = {Shoot,       Click,   Dialog,  Money,   Error,     RimColision,
                                     BoardReward, Winner,  Losser,  Timeout, Firer,     X4score,
                                     FallInNet,   Finding, Finded,  FallInNetFire, FallNetClear, BonusMoney};
    for (const auto* list : {&CountTime, &Cheering, &Bounce}) all.insert(all.end(), list->begin(), list->end());
    for (const auto& music : {MenuMusic, GameMusicCity, GameMusicBeach}) all.push_back(music);
    return all;
}

size_t GameClips::TotalBytes() const {
    size_t total = 0;
    for (const auto& clip : All())
        if (clip) total += clip->bytes();
    return total;
}

void MakeGameEffects(GameClips& c) {
    c.Shoot = MakeShoot();
    c.Click = MakeClick();
    c.Dialog = MakeDialog();
    c.Money = MakeMoney();
    c.Error = MakeError();
    c.RimColision = MakeRimColision();
    c.BoardReward = MakeBoardReward();
    c.Winner = MakeWinner();
    c.Losser = MakeLosser();
    c.Timeout = MakeTimeout();
    c.Firer = MakeFirer();
    c.X4score = MakeX4score();
    c.FallInNet = MakeFallInNet();
    c.Finding = MakeFinding();
    c.Finded = MakeFinded();
    c.FallInNetFire = MakeFallInNetFire();
    c.FallNetClear = MakeFallNetClear();
    c.BonusMoney = MakeBonusMoney();
    c.CountTime = {MakeCountTime(0), MakeCountTime(1), MakeCountTime(2)};
    c.Cheering = {MakeCheering(0), MakeCheering(1)};
    c.Bounce = {MakeBounce(0), MakeBounce(1), MakeBounce(2)};
}

// The loops are rendered when first mixed: a launch that plays no music yet (and every headless run,
// whose backend only records) never pays for them. Their lengths follow from tempo and bars.
static AudioClipPtr DeferredMusic(const char* name, double bpm, int bars, AudioClipPtr (*make)()) {
    const size_t frames = engine::synth::Buffer(kMusic, 0).Index(60.0 / bpm * 4.0 * bars);
    return engine::AudioClip::Deferred(name, kMusic, frames, [make] { return make()->samples; });
}

void MakeGameMusic(GameClips& c) {
    c.MenuMusic = DeferredMusic("MenuMusic", kMenuTempo.bpm, kMenuTempo.bars, MakeMenuMusic);
    c.GameMusicCity = DeferredMusic("GameMusicCity", kCityTempo.bpm, kCityTempo.bars, MakeGameMusicCity);
    c.GameMusicBeach = DeferredMusic("GameMusicBeach", kBeachTempo.bpm, kBeachTempo.bars, MakeGameMusicBeach);
}

GameClips MakeGameClips() {
    GameClips clips;
    MakeGameEffects(clips);
    MakeGameMusic(clips);
    return clips;
}
