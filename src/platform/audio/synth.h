// A small synthesiser for generating clips in code: oscillators, deterministic noise, a resonant
// filter, envelopes, and a buffer that tones and noise bursts are mixed into. The repository holds no
// sound files; every clip of a game is described with these parts and rendered at start-up, so they
// are built to be cheap per sample: a fixed-point phase and a polynomial sine the compiler can
// vectorise, and envelopes, glides and filter cutoffs computed once per block of samples.
//
// Everything here is deterministic: the same description renders the same samples on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine::synth {

enum class Wave { Sine, Triangle, Square, Saw };

// The frequency of a MIDI note number: 69 is A4, 440 Hz; 60 is middle C.
double NoteHz(double midiNote);

// Sine of a phase in cycles (any value; only the fraction counts): a corrected parabola, within
// 0.11% of full scale (its overtones lie about 60 dB down) at a fraction of the cost of std::sin.
float Sine(double phase);

// One sample of `wave` at `phase` (cycles, in [0, 1)); `step` is the phase advance per sample. Square
// and saw have their jumps smoothed over a sample (polyBLEP), which keeps high notes from folding
// back into harsh, out-of-tune overtones.
float Oscillator(Wave wave, double phase, double step);

// White noise in [-1, 1] from a fixed seed (xorshift32: fast, and the same numbers everywhere).
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<int32_t>(state_)) * (1.0f / 2147483648.0f);
    }
    // Uniform in [0, 1).
    float Unit() { return 0.5f * (Next() + 1.0f) * 0.99999994f; }

private:
    uint32_t state_;
};

// A two-pole state-variable filter (trapezoidal form): stable when the cutoff sweeps quickly, which
// the swishes and whooshes do.
class Filter {
public:
    enum class Mode { LowPass, BandPass, HighPass };
    Filter(Mode mode, int sampleRate) : mode_(mode), rate_(sampleRate) {}
    // `q` about 0.7 is flat; higher rings at the cutoff.
    void Set(double cutoffHz, double q);
    float Process(float x);

private:
    Mode mode_;
    int rate_;
    float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
    float ic1_ = 0, ic2_ = 0;
};

// A mono float buffer that sounds are added into. A wrapping buffer is a loop: what rings past its
// end continues at its start, so the loop point has no seam.
class Buffer {
public:
    Buffer(int sampleRate, double seconds, bool wrap = false);
    int rate() const { return rate_; }
    size_t frames() const { return data_.size(); }
    bool wraps() const { return wrap_; }
    size_t Index(double seconds) const;
    // Adds v at sample i; beyond the end it wraps, or is dropped for a buffer that does not wrap.
    void Add(size_t i, float v) {
        if (i >= data_.size()) {
            if (!wrap_ || data_.empty()) return;
            i %= data_.size();
        }
        data_[i] += v;
    }
    std::vector<float>& data() { return data_; }
    const std::vector<float>& data() const { return data_; }

private:
    int rate_;
    bool wrap_;
    std::vector<float> data_;
};

// A note: an oscillator with an attack, an optional exponential decay, a release at its end, an
// optional exponential glide and vibrato, and an optional low-pass to soften bright waves.
struct Tone {
    double start = 0;        // seconds
    double length = 0.2;     // seconds from the start to the end of the release
    double freq = 440;       // Hz
    double freqEnd = 0;      // glides exponentially to this over the length; 0 holds the pitch
    Wave wave = Wave::Sine;
    float gain = 0.5f;
    double attack = 0.004;   // seconds of linear rise: never 0, a sudden start clicks
    double decay = 0;        // e-folding time of the fall after the attack; 0 holds the level
    double release = 0.01;   // seconds of linear fall at the end of the length
    double vibratoHz = 0;
    double vibratoCents = 0;
    double lowpassHz = 0;    // one-pole low-pass on the oscillator; 0 leaves it open
};
void AddTone(Buffer& buffer, const Tone& tone);

// A burst of filtered noise with the same envelope as a tone and a cutoff that may glide.
struct NoiseBurst {
    double start = 0;
    double length = 0.2;
    float gain = 0.5f;
    double attack = 0.004;
    double decay = 0;
    double release = 0.02;
    Filter::Mode mode = Filter::Mode::BandPass;
    double cutoff = 1000;    // Hz
    double cutoffEnd = 0;    // glides exponentially to this; 0 holds it
    double q = 0.7;
    uint32_t seed = 1;
    // A slow swell of the level: between 1 - depth and 1, `tremoloHz` times a second, starting at
    // `tremoloPhase` (cycles). The murmur of a crowd, waves on a beach.
    double tremoloHz = 0;
    double tremoloDepth = 0;
    double tremoloPhase = 0;
};
void AddNoise(Buffer& buffer, const NoiseBurst& burst);

// Adds `sound` into `into` from `seconds` on, scaled by `gain`, wrapping like Buffer::Add. A sound
// rendered once (a drum hit, a repeated note) and placed many times costs one render and one add per
// copy. Both buffers must have the same rate; a sound of another rate is not mixed.
void Mix(Buffer& into, const Buffer& sound, double seconds, float gain = 1.0f);

// Turns a buffer into a clip: fades `fadeSeconds` in and out so both ends sit at zero, then scales it
// so its loudest sample is `peak` (a silent buffer stays silent) and clamps to [-1, 1].
AudioClipPtr Finish(Buffer&& buffer, std::string name, float peak = 0.9f, double fadeSeconds = 0.002);

}  // namespace engine::synth
