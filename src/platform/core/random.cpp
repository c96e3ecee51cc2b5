/*
 * Produces repeatable numbers from a run seed using integer arithmetic of fixed width. A
 * consumer's name is hashed into the run seed, SplitMix expands the result into the four state
 * words, and the int and float draws are both shaped from Next.
 */
#include "platform/core/random.h"

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
uint64_t Fnv1a(std::string_view s) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    return h;
}
}  // namespace

void RandomStream::Seed(uint64_t seed) {
    // SplitMix advances the local seed each time, so the four words differ and even seed 0 avoids
    // the all-zero state in which the generator would stick.
    for (auto& s : s_) s = SplitMix(seed);
}

// xoshiro256**
uint64_t RandomStream::Next() {
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Lemire's multiply-shift on 32 bits: unbiased enough for game draws and portable.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Scales the top 32 bits to the span: a draw of 0x80000000 with span 6 gives 3.
    uint64_t r = ((Next() >> 32) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float RandomStream::Value() {
    // 24 random bits over [0, 2^24]: both ends reachable, as an inclusive range needs.
    uint64_t r = Next() >> 39;  // 25 bits: 0 .. 2^25-1
    uint32_t v = static_cast<uint32_t>(r % ((1u << 24) + 1));
    return static_cast<float>(v) / static_cast<float>(1u << 24);
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

void RandomStreams::Reseed(uint64_t runSeed) {
    seed_ = runSeed;
    // References obtained from Stream dangle after this; consumers must ask again.
    streams_.clear();
}

// A stream depends on the seed and name alone, not on when it is first requested. Map nodes stay
// put, so the reference survives later additions.
RandomStream& RandomStreams::Stream(std::string_view consumer) {
    auto it = streams_.find(consumer);
    if (it == streams_.end())
        it = streams_.emplace(std::string(consumer), RandomStream(seed_ * 0x2545F4914F6CDD1Dull ^ Fnv1a(consumer)))
                 .first;
    return it->second;
}

}  // namespace engine
