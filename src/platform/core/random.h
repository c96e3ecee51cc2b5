// Seeded random streams. Each consumer (the match, the rival, the bags, audio, the walkers, ...) draws
// from its own stream derived from the run seed and the consumer's name, so one consumer drawing more
// never shifts another's numbers, and a run with the same seed and input replays exactly.
//
// The distributions are written here rather than taken from <random>, whose distributions differ
// between standard libraries.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1].
    float Value();

private:
    uint64_t s_[4] = {};
};

class RandomStreams {
public:
    explicit RandomStreams(uint64_t runSeed = 1) : seed_(runSeed) {}
    void Reseed(uint64_t runSeed);
    uint64_t seed() const { return seed_; }
    RandomStream& Stream(std::string_view consumer);

private:
    uint64_t seed_;
    std::map<std::string, RandomStream, std::less<>> streams_;
};

}  // namespace engine
