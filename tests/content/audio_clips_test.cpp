/*
 * Checks the generated sounds as data: names, lengths, loudness, clean ends, loop seams, distinct
 * variants and memory use. The fixture builds one clip set that its tests share read-only, and
 * `Table` pairs each sound with the lengths allowed for it. The determinism test renders a second
 * set to compare with the shared one, and the last test builds its own because it must see the
 * music before anything has rendered it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/audio_clips.h"

using engine::AudioClipPtr;

namespace {

// Generated once for the suite: a debug build takes a while to render the music.
class GameClipsTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each test, so no test may change
    // the clips or rely on another having run.
    static void SetUpTestSuite() { clips_ = new GameClips(MakeGameClips()); }
    static void TearDownTestSuite() {
        delete clips_;
        clips_ = nullptr;
    }
    static const GameClips& clips() { return *clips_; }

private:
    static inline GameClips* clips_ = nullptr;
};

// One expected sound. Exactly one of `list` and `clip` is set and the other is null; `ClipsOf`
// relies on this to choose which member pointer to follow.
struct Expected {
    const char* name;
    std::vector<AudioClipPtr> GameClips::*list;  // for the sounds with variants
    AudioClipPtr GameClips::*clip;
    double minSeconds;
    double maxSeconds;
};

// Effects stay short (CountTime and Finding repeat every second or quarter second); loops are 8 to 16 s.
const std::vector<Expected>& Table() {
    static const std::vector<Expected> table = {
        {"Shoot", nullptr, &GameClips::Shoot, 0.15, 0.8},
        {"Click", nullptr, &GameClips::Click, 0.01, 0.15},
        {"Dialog", nullptr, &GameClips::Dialog, 0.05, 0.4},
        {"Money", nullptr, &GameClips::Money, 0.2, 1.0},
        {"Error", nullptr, &GameClips::Error, 0.2, 1.0},
        {"RimColision", nullptr, &GameClips::RimColision, 0.2, 1.2},
        {"BoardReward", nullptr, &GameClips::BoardReward, 0.4, 1.5},
        {"Winner", nullptr, &GameClips::Winner, 0.6, 2.5},
        {"Losser", nullptr, &GameClips::Losser, 0.6, 2.5},
        {"Timeout", nullptr, &GameClips::Timeout, 0.3, 1.5},
        {"Firer", nullptr, &GameClips::Firer, 0.2, 1.2},
        {"X4score", nullptr, &GameClips::X4score, 0.3, 1.2},
        {"FallInNet", nullptr, &GameClips::FallInNet, 0.15, 0.8},
        {"Finding", nullptr, &GameClips::Finding, 0.05, 0.25},
        {"Finded", nullptr, &GameClips::Finded, 0.2, 1.2},
        {"FallInNetFire", nullptr, &GameClips::FallInNetFire, 0.2, 1.2},
        {"FallNetClear", nullptr, &GameClips::FallNetClear, 0.15, 0.8},
        {"BonusMoney", nullptr, &GameClips::BonusMoney, 0.3, 1.5},
        {"CountTime", &GameClips::CountTime, nullptr, 0.03, 0.5},
        {"Cheering", &GameClips::Cheering, nullptr, 1.5, 4.0},
        {"Bounce", &GameClips::Bounce, nullptr, 0.08, 0.5},
        {"MenuMusic", nullptr, &GameClips::MenuMusic, 8.0, 16.0},
        {"GameMusicCity", nullptr, &GameClips::GameMusicCity, 8.0, 16.0},
        {"GameMusicBeach", nullptr, &GameClips::GameMusicBeach, 8.0, 16.0},
    };
    return table;
}

// Gives both kinds of sound the same shape: a single clip comes back as a list of one, so the
// length checks need only one loop.
std::vector<AudioClipPtr> ClipsOf(const GameClips& c, const Expected& e) {
    return e.list ? c.*(e.list) : std::vector<AudioClipPtr>{c.*(e.clip)};
}

// Goes by the clip's name, so a new loop without "Music" in its name would be held to the effect
// sample rate.
bool IsMusic(const AudioClipPtr& clip) { return clip->name.find("Music") != std::string::npos; }

TEST_F(GameClipsTest, EverySoundExistsUnderItsNameWithALengthThatFitsIt) {
    for (const Expected& e : Table()) {
        const auto list = ClipsOf(clips(), e);
        // Only sounds with variants have a count to check; a single sound is always a list of one.
        if (e.list) {
            EXPECT_GE(list.size(), 2u) << e.name;
            EXPECT_LE(list.size(), 3u) << e.name;
        }
        for (const AudioClipPtr& clip : list) {
            // Fatal, because the checks below dereference the clip.
            ASSERT_NE(clip, nullptr) << e.name;
            EXPECT_EQ(clip->name, e.name);
            EXPECT_GE(clip->length(), e.minSeconds) << e.name;
            EXPECT_LE(clip->length(), e.maxSeconds) << e.name;
        }
    }
    // 18 single effects, three variant lists with 3 + 2 + 3 clips and 3 music loops make 29. A
    // clip added to the set without a row in the table shows up here.
    EXPECT_EQ(clips().All().size(), 18u + 3u + 2u + 3u + 3u);
}

TEST_F(GameClipsTest, EveryClipIsAudibleAndWithinFullScale) {
    for (const AudioClipPtr& clip : clips().All()) {
        ASSERT_FALSE(clip->Samples().empty()) << clip->name;
        // The conditional covers the whole `||` expression: music and the cheering use the music
        // rate, the other sounds the effect rate.
        EXPECT_EQ(clip->sampleRate, IsMusic(clip) || clip->name == "Cheering" ? GameClips::kMusicRate
                                                                               : GameClips::kEffectRate)
            << clip->name;
        double energy = 0;
        float peak = 0;
        size_t outside = 0;
        for (float v : clip->Samples()) {
            if (!(v >= -1.0f && v <= 1.0f)) ++outside;  // also catches NaN
            energy += static_cast<double>(v) * v;
            // With a NaN sample `std::max` keeps the old peak, so the peak check alone would miss
            // it; `outside` counts it.
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_EQ(outside, 0u) << clip->name;
        EXPECT_GT(peak, 0.5f) << clip->name;
        // Root mean square over the whole clip. A lone spike of 0.6 in 10,000 otherwise silent
        // samples passes the peak check, but its value here is 0.006 and it fails.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->Samples().size())), 0.02) << clip->name;
        // Starts and ends at rest: no click when a one-shot starts or is cut at its end.
        EXPECT_LT(std::abs(clip->Samples().front()), 1e-3f) << clip->name;
        EXPECT_LT(std::abs(clip->Samples().back()), 1e-3f) << clip->name;
    }
}

TEST_F(GameClipsTest, MusicLoopsJoinWithoutAClick) {
    for (const AudioClipPtr& clip : {clips().MenuMusic, clips().GameMusicCity, clips().GameMusicBeach}) {
        const auto& s = clip->Samples();
        // Played as a loop, the last sample runs straight into the first: no jump across the seam.
        EXPECT_LT(std::abs(s.front() - s.back()), 1e-3f) << clip->name;
        // A seam can be smooth at a level away from zero; the loop would then still click when it
        // first starts.
        EXPECT_LT(std::abs(s.front()), 1e-3f) << clip->name;
        // And the wrap kept what rings across the loop point: the first beat is not silent.
        float early = 0;
        // Looks at the first quarter of a second only, so the loop must be at least that long.
        for (size_t i = 0; i < static_cast<size_t>(clip->sampleRate / 4); ++i) early = std::max(early, std::abs(s[i]));
        EXPECT_GT(early, 0.1f) << clip->name;
    }
}

TEST_F(GameClipsTest, VariantsAndSoundsAreDistinct) {
    // Compares each pair once, 406 pairs for 29 clips. Only identical sample data fails; variants
    // that differ slightly still pass.
    const auto all = clips().All();
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_NE(all[i]->Samples(), all[j]->Samples()) << all[i]->name << " #" << i << " and " << all[j]->name << " #" << j;
}

TEST_F(GameClipsTest, GenerationIsDeterministic) {
    const GameClips again = MakeGameClips();
    const auto first = clips().All();
    const auto second = again.All();
    // Fatal, since the loop indexes both lists by the size of the first.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i]->name, second[i]->name);
        // Exact float comparison without a tolerance: any random source used in the rendering must
        // start from a fixed state.
        EXPECT_EQ(first[i]->Samples(), second[i]->Samples()) << first[i]->name;
    }
}

TEST_F(GameClipsTest, SampleMemoryStaysSmall) {
    // About 5 MB today; a loop rendered at 44.1 kHz or twice as long would show up here.
    EXPECT_LT(clips().TotalBytes(), 8u * 1024u * 1024u);
}

}  // namespace

namespace {

TEST(GameMusic, LoopsRenderOnlyWhenFirstAskedFor) {
    // A fresh set, because the fixture's music may already have been rendered by an earlier test.
    GameClips clips = MakeGameClips();
    for (const auto& music : {clips.MenuMusic, clips.GameMusicCity, clips.GameMusicBeach}) {
        EXPECT_FALSE(music->rendered()) << music->name;
        // Read before `Samples()`, which triggers the rendering: the frame count and the length
        // must be known in advance and match what is rendered afterwards.
        const size_t declared = music->frames();
        EXPECT_GT(music->length(), 8.0);
        EXPECT_EQ(music->Samples().size(), declared) << music->name;
        EXPECT_TRUE(music->rendered());
        EXPECT_EQ(&music->Samples(), &music->Samples());  // rendered once
    }
}

}  // namespace
