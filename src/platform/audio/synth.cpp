#include "platform/audio/synth.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace engine::synth {
namespace {
constexpr double kPhaseOne = 4294967296.0;       // one cycle of a 32-bit fixed-point phase
constexpr float kToUnit = 1.0f / 4294967296.0f;
// Envelopes, glides and filter sweeps are exact at the ends of blocks and straight lines (or steps,
// for pitch and cutoff) in between, which takes exp(), pow() and tan() out of the per-sample work and
// leaves loops long enough to vectorise. A block is at most a quarter of the decay time (a straight
// line then stays within 1% of the curve) and at most kMaxBlock samples; with a glide or a vibrato
// at most kMovingBlock (1.5 ms at 44.1 kHz), so the pitch moves in steps too small to hear.
constexpr size_t kMinBlock = 16;
constexpr size_t kMaxBlock = 256;
constexpr size_t kMovingBlock = 64;
// A decaying sound below this level (-60 dB) is silent under anything else that plays; the rest of it
// is skipped.
constexpr double kSilent = 1e-3;

uint32_t ToFixedPhase(double cycles) {
    const double frac = cycles - std::floor(cycles);
    return static_cast<uint32_t>(std::min(frac * kPhaseOne, kPhaseOne - 1.0));
}

// `v` where `keep` holds, else 0, by masking its bits. A `keep ? v : 0` of a computed float is not
// turned into vector code by GCC unless -fno-trapping-math; this is, and the tone loop stays vector.
inline float Keep(float v, bool keep) {
    return std::bit_cast<float>(std::bit_cast<uint32_t>(v) & (0u - static_cast<uint32_t>(keep)));
}

// The correction that turns a naive jump into a band-limited one: a two-sample polynomial step.
// `Masked` computes both sides and masks, for loops that vectorise; otherwise it branches, which is
// cheaper in a loop that runs one sample at a time anyway (behind a low-pass filter).
template <bool Masked>
inline float Blep(float t, float dt, float invDt) {
    if constexpr (Masked) {
        const float a = t * invDt;
        const float b = (t - 1.0f) * invDt;
        return Keep(a + a - a * a - 1.0f, t < dt) + Keep(b * b + b + b + 1.0f, t > 1.0f - dt);
    } else {
        if (t < dt) {
            const float a = t * invDt;
            return a + a - a * a - 1.0f;
        }
        if (t > 1.0f - dt) {
            const float b = (t - 1.0f) * invDt;
            return b * b + b + b + 1.0f;
        }
        return 0.0f;
    }
}

// Sine of a fixed-point phase without a table: a parabola through the sine's zeros and peaks,
// corrected once (error at most 0.11% of full scale: its overtones sit about 60 dB down, under
// anything else playing). Unlike a table lookup it reads no memory, so the tone loop vectorises.
inline float ParabolicSine(uint32_t phase) {
    const float x = static_cast<float>(static_cast<int32_t>(phase)) * kToUnit;  // [-0.5, 0.5) cycles
    const float y = 8.0f * x - 16.0f * x * std::abs(x);
    return 0.225f * (y * std::abs(y) - y) + y;
}

// One sample at a fixed-point phase; `dt` is the phase step per sample in cycles, `invDt` its inverse.
template <Wave W, bool Masked = true>
inline float FixedOscillator(uint32_t phase, float dt, float invDt) {
    if constexpr (W == Wave::Sine) {
        return ParabolicSine(phase);
    } else if constexpr (W == Wave::Triangle) {
        // Shifted a quarter cycle so it starts at zero like the sine.
        const float p = static_cast<float>(phase + (1u << 30)) * kToUnit;
        return 1.0f - 4.0f * std::abs(p - 0.5f);
    } else if constexpr (W == Wave::Square) {
        // The difference of two saws half a cycle apart: +1 then -1, with both jumps smoothed.
        const float p = static_cast<float>(phase) * kToUnit;
        const float half = static_cast<float>(phase + (1u << 31)) * kToUnit;
        return 2.0f * (half - p) + Blep<Masked>(p, dt, invDt) - Blep<Masked>(half, dt, invDt);
    } else {
        const float p = static_cast<float>(phase) * kToUnit;
        return 2.0f * p - 1.0f - Blep<Masked>(p, dt, invDt);
    }
}

// The envelope shared by tones and noise bursts: linear attack, exponential decay, linear release.
class Envelope {
public:
    Envelope(int rate, size_t frames, double attack, double decay, double release, size_t maxBlock)
        : frames_(frames),
          attack_(std::min(frames, std::max<size_t>(1, static_cast<size_t>(std::max(attack, 0.0) * rate)))),
          release_(std::min(frames, static_cast<size_t>(std::max(release, 0.0) * rate))),
          decayPerFrame_(decay > 0 ? 1.0 / (decay * rate) : 0.0),
          block_(std::clamp(decay > 0 ? std::min(maxBlock, static_cast<size_t>(decay * rate / 4)) : maxBlock,
                            kMinBlock, kMaxBlock)) {}

    size_t frames() const { return frames_; }

    double Level(size_t n) const {
        if (n >= frames_) return 0.0;
        double level = n < attack_ ? static_cast<double>(n) / static_cast<double>(attack_)
                                   : std::exp(-static_cast<double>(n - attack_) * decayPerFrame_);
        if (release_ > 0 && n + release_ >= frames_)
            level *= static_cast<double>(frames_ - n) / static_cast<double>(release_ + 1);
        return level;
    }
    // The end of the block starting at n: never across the end of the attack or the start of the
    // release, where the curve has a corner a straight line would cut.
    size_t BlockEnd(size_t n) const {
        size_t end = std::min(frames_, n + block_);
        if (n < attack_) end = std::min(end, attack_);
        const size_t releaseStart = frames_ - release_;
        if (n < releaseStart) end = std::min(end, releaseStart);
        return end;
    }
    bool Silent(size_t n, double level) const { return n >= attack_ && decayPerFrame_ > 0 && level < kSilent; }

private:
    size_t frames_;
    size_t attack_;
    size_t release_;
    double decayPerFrame_;
    size_t block_;
};

// Walks a sound's frames block by block and hands each run of contiguous output samples to
// `run(n, count, out, level, levelStep)`, with the envelope as a straight line over the run. Wraps at
// the end of a looping buffer; stops at the end of another one, or once the sound has decayed away.
template <class Run>
void ForEachRun(Buffer& buffer, size_t first, const Envelope& env, Run&& run) {
    std::vector<float>& data = buffer.data();
    const size_t size = data.size();
    if (size == 0) return;
    size_t at = first;
    if (at >= size) {
        if (!buffer.wraps()) return;
        at %= size;
    }
    size_t n = 0;
    double level = env.Level(0);
    while (n < env.frames()) {
        if (env.Silent(n, level)) return;
        const size_t end = env.BlockEnd(n);
        const double endLevel = env.Level(end);
        const float levelStep = static_cast<float>((endLevel - level) / static_cast<double>(end - n));
        float runLevel = static_cast<float>(level);
        for (size_t m = n; m < end;) {
            const size_t count = std::min(end - m, size - at);
            run(m, count, data.data() + at, runLevel, levelStep);
            runLevel += levelStep * static_cast<float>(count);
            m += count;
            at += count;
            if (at == size) {
                if (!buffer.wraps()) return;
                at = 0;
            }
        }
        n = end;
        level = endLevel;
    }
}

template <Wave W, bool LowPass>
void RenderTone(Buffer& buffer, const Tone& tone, size_t first, size_t frames) {
    const int rate = buffer.rate();
    const bool vibrato = tone.vibratoHz > 0 && tone.vibratoCents != 0;
    const bool moving = vibrato || tone.freqEnd > 0;
    const Envelope env(rate, frames, tone.attack, tone.decay, tone.release, moving ? kMovingBlock : kMaxBlock);

    const double step0 = tone.freq / rate * kPhaseOne;
    const double glidePerFrame = tone.freqEnd > 0 ? std::log(tone.freqEnd / tone.freq) / static_cast<double>(frames) : 0.0;
    const double vibCyclesPerFrame = tone.vibratoHz / rate;
    const double vibDepth = tone.vibratoCents * std::numbers::ln2 / 1200.0;
    const float lpA = LowPass ? static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * tone.lowpassHz / rate)) : 1.0f;
    const float gain = tone.gain;
    // Past half a cycle per sample a note is beyond the Nyquist limit; hold it there.
    const double maxStep = kPhaseOne * 0.5;
    uint32_t phase = 0;
    float low = 0;
    ForEachRun(buffer, first, env, [&](size_t n, size_t count, float* out, float level, float levelStep) {
        // Pitch, from the glide and the vibrato, is set per run.
        double s = step0 * std::exp(glidePerFrame * static_cast<double>(n));
        if (vibrato) s *= 1.0 + vibDepth * ParabolicSine(ToFixedPhase(vibCyclesPerFrame * static_cast<double>(n)));
        const uint32_t step = std::max<uint32_t>(1, static_cast<uint32_t>(std::min(s, maxStep)));
        const float dt = static_cast<float>(step) * kToUnit;
        const float invDt = 1.0f / dt;
        // No value carries from one sample to the next but the phase (and the filter, when there is
        // one), so the loop runs at the speed of its arithmetic rather than of a dependency chain.
        // An int counter: the compiler vectorises int-to-float conversions, not 64-bit ones.
        const int runLength = static_cast<int>(count);
        for (int i = 0; i < runLength; ++i) {
            const float v = FixedOscillator<W, !LowPass>(phase + static_cast<uint32_t>(i) * step, dt, invDt);
            const float l = level + levelStep * static_cast<float>(i);
            if constexpr (LowPass) {
                low += lpA * (v - low);
                out[i] += gain * l * low;
            } else {
                out[i] += gain * l * v;
            }
        }
        phase += static_cast<uint32_t>(count) * step;
    });
}

template <Wave W>
void RenderTone(Buffer& buffer, const Tone& tone, size_t first, size_t frames) {
    if (tone.lowpassHz > 0)
        RenderTone<W, true>(buffer, tone, first, frames);
    else
        RenderTone<W, false>(buffer, tone, first, frames);
}
}  // namespace

double NoteHz(double midiNote) { return 440.0 * std::exp2((midiNote - 69.0) / 12.0); }

float Sine(double phase) { return ParabolicSine(ToFixedPhase(phase)); }

float Oscillator(Wave wave, double phase, double step) {
    const uint32_t p = ToFixedPhase(phase);
    const float dt = static_cast<float>(std::clamp(step, 1e-9, 0.5));
    const float invDt = 1.0f / dt;
    switch (wave) {
        case Wave::Sine: return FixedOscillator<Wave::Sine>(p, dt, invDt);
        case Wave::Triangle: return FixedOscillator<Wave::Triangle>(p, dt, invDt);
        case Wave::Square: return FixedOscillator<Wave::Square>(p, dt, invDt);
        case Wave::Saw: return FixedOscillator<Wave::Saw>(p, dt, invDt);
    }
    return 0.0f;
}

void Filter::Set(double cutoffHz, double q) {
    const double fc = std::clamp(cutoffHz, 10.0, 0.45 * rate_);
    const double g = std::tan(std::numbers::pi * fc / rate_);
    const double k = 1.0 / std::max(q, 0.05);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    k_ = static_cast<float>(k);
    a1_ = static_cast<float>(a1);
    a2_ = static_cast<float>(g * a1);
    a3_ = static_cast<float>(g * g * a1);
}

float Filter::Process(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    switch (mode_) {
        case Mode::LowPass: return v2;
        case Mode::BandPass: return v1;
        case Mode::HighPass: return x - k_ * v1 - v2;
    }
    return v2;
}

Buffer::Buffer(int sampleRate, double seconds, bool wrap)
    : rate_(sampleRate > 0 ? sampleRate : AudioClip::kDefaultSampleRate),
      wrap_(wrap),
      data_(static_cast<size_t>(std::llround(std::max(seconds, 0.0) * rate_)), 0.0f) {}

size_t Buffer::Index(double seconds) const {
    return static_cast<size_t>(std::llround(std::max(seconds, 0.0) * rate_));
}

void AddTone(Buffer& buffer, const Tone& tone) {
    const size_t frames = buffer.Index(tone.length);
    if (frames == 0 || !(tone.freq > 0)) return;
    const size_t first = buffer.Index(tone.start);
    switch (tone.wave) {
        case Wave::Sine: RenderTone<Wave::Sine>(buffer, tone, first, frames); break;
        case Wave::Triangle: RenderTone<Wave::Triangle>(buffer, tone, first, frames); break;
        case Wave::Square: RenderTone<Wave::Square>(buffer, tone, first, frames); break;
        case Wave::Saw: RenderTone<Wave::Saw>(buffer, tone, first, frames); break;
    }
}

void AddNoise(Buffer& buffer, const NoiseBurst& burst) {
    const size_t frames = buffer.Index(burst.length);
    if (frames == 0) return;
    const int rate = buffer.rate();
    const bool sweeping = burst.cutoffEnd > 0 || burst.tremoloHz > 0;
    const Envelope env(rate, frames, burst.attack, burst.decay, burst.release, sweeping ? kMovingBlock : kMaxBlock);
    Noise noise(burst.seed);
    Filter filter(burst.mode, rate);
    const double glidePerFrame =
        burst.cutoffEnd > 0 && burst.cutoff > 0 ? std::log(burst.cutoffEnd / burst.cutoff) / static_cast<double>(frames) : 0.0;
    const float gain = burst.gain;
    const bool tremolo = burst.tremoloHz > 0 && burst.tremoloDepth > 0;
    const float depth = static_cast<float>(std::clamp(burst.tremoloDepth, 0.0, 1.0));
    filter.Set(burst.cutoff, burst.q);
    ForEachRun(buffer, buffer.Index(burst.start), env, [&](size_t n, size_t count, float* out, float level, float levelStep) {
        // The filter's tan() per sample would cost more than everything else here: once per run.
        if (glidePerFrame != 0) filter.Set(burst.cutoff * std::exp(glidePerFrame * static_cast<double>(n)), burst.q);
        float g = gain;
        if (tremolo) {
            const double cycles = burst.tremoloHz * static_cast<double>(n) / rate + burst.tremoloPhase;
            g *= 1.0f - depth * 0.5f * (1.0f - Sine(cycles));
        }
        for (size_t i = 0; i < count; ++i) {
            out[i] += g * level * filter.Process(noise.Next());
            level += levelStep;
        }
    });
}

void Mix(Buffer& into, const Buffer& sound, double seconds, float gain) {
    if (into.rate() != sound.rate() || into.frames() == 0) return;
    std::vector<float>& out = into.data();
    const std::vector<float>& in = sound.data();
    size_t at = into.Index(seconds);
    if (at >= out.size()) {
        if (!into.wraps()) return;
        at %= out.size();
    }
    for (size_t done = 0; done < in.size();) {
        const size_t count = std::min(in.size() - done, out.size() - at);
        float* o = out.data() + at;
        const float* x = in.data() + done;
        for (size_t i = 0; i < count; ++i) o[i] += gain * x[i];
        done += count;
        at += count;
        if (at == out.size()) {
            if (!into.wraps()) return;
            at = 0;
        }
    }
}

AudioClipPtr Finish(Buffer&& buffer, std::string name, float peak, double fadeSeconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = buffer.rate();
    clip->samples = std::move(buffer.data());
    std::vector<float>& s = clip->samples;

    // Fade first, then scale: the loudest sample of what is left is the one that reaches `peak`.
    const size_t fade = std::min(s.size() / 2, static_cast<size_t>(std::max(fadeSeconds, 0.0) * clip->sampleRate));
    for (size_t k = 0; k < fade; ++k) {
        const float ramp = static_cast<float>(k) / static_cast<float>(fade);
        s[k] *= ramp;
        s[s.size() - 1 - k] *= ramp;
    }

    // Eight running maxima side by side: a single one is a chain the compiler may not split, as
    // floating-point max is not reassociated without -ffast-math.
    std::array<float, 8> highs{};
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8)
        for (size_t j = 0; j < 8; ++j) {
            const float a = std::abs(s[i + j]);
            highs[j] = a > highs[j] ? a : highs[j];
        }
    float loudest = 0;
    for (; i < s.size(); ++i) loudest = std::max(loudest, std::abs(s[i]));
    for (float h : highs) loudest = std::max(loudest, h);
    const float scale = loudest > 0 ? std::clamp(peak, 0.0f, 1.0f) / loudest : 0.0f;
    // Plain comparisons rather than std::clamp, which takes references and is not vectorised.
    for (float& v : s) {
        const float x = v * scale;
        v = x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x);
    }
    return clip;
}

}  // namespace engine::synth
