// The SDL2_mixer backend against SDL's own drivers: "disk" writes what was really mixed to a file, so
// the tests read back the output; "dummy" mixes into nothing, enough to count channels.
//
// Every clip here is a constant level (a DC signal) whose 16-bit value is a distinct round number, so
// the mixed output tells exactly which voices sounded in each frame and at what volume: the mixer
// adds channels without rounding at full volume. The disk driver runs in real time; the tests wait
// for the file to grow rather than for the clock, so a loaded machine only makes them slower.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_service.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sdl_mixer_backend.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

using namespace engine;

namespace {

// A clip holding one 16-bit level for `seconds`.
AudioClipPtr Level(int value, double seconds, int rate = 44100) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "Level" + std::to_string(value);
    clip->sampleRate = rate;
    clip->samples.assign(static_cast<size_t>(seconds * rate), static_cast<float>(value) / 32767.0f);
    return clip;
}

// What SDL_mixer does to a 16-bit sample at a channel volume (0..128): exact at 128.
int AtVolume(int value, float volume) { return value * static_cast<int>(std::lround(volume * 128)) / 128; }

VoiceStart Voice(VoiceId id, AudioSourceId source, AudioClipPtr clip, bool oneShot, bool loop = false,
                 float volume = 1.0f, float pitch = 1.0f) {
    VoiceStart v;
    v.voice = id;
    v.source = source;
    v.clip = std::move(clip);
    v.oneShot = oneShot;
    v.loop = loop;
    v.volume = volume;
    v.pitch = pitch;
    return v;
}

// A stretch of output at one level.
struct Stretch {
    int level = 0;
    size_t frames = 0;
};

// Sets SDL_AUDIODRIVER (and the disk file) for one test and puts the old values back after it.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        }
        log_.SetQuiet(true);
        file_ = std::filesystem::temp_directory_path() /
                ("hoops-mixer-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
    }
    void TearDown() override {
        backend_.reset();
        std::filesystem::remove(file_);
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    SdlMixerBackend* Open(const char* driver) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        backend_ = CreateSdlMixerBackend(log_);
        auto* mixer = dynamic_cast<SdlMixerBackend*>(backend_.get());
        EXPECT_NE(mixer, nullptr) << "got the " << backend_->Name() << " backend";
        return mixer;
    }

    size_t FileFrames() const {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(file_, ec);
        return ec ? 0 : static_cast<size_t>(bytes) / 4;
    }
    // Lets the disk driver write at least `seconds` of output from now.
    void Mixes(double seconds) {
        const size_t target = FileFrames() + static_cast<size_t>(seconds * 44100);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (FileFrames() < target && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // Closes the device (which flushes the file) and returns the left channel, checking that the
    // right one carries the same.
    std::vector<int16_t> Output() {
        backend_.reset();
        std::vector<int16_t> stereo(FileFrames() * 2);
        std::ifstream in(file_, std::ios::binary);
        in.read(reinterpret_cast<char*>(stereo.data()), static_cast<std::streamsize>(stereo.size() * 2));
        std::vector<int16_t> left;
        size_t mismatched = 0;
        for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
            left.push_back(stereo[i]);
            mismatched += stereo[i] != stereo[i + 1];
        }
        EXPECT_EQ(mismatched, 0u) << "a mono clip sounds the same on both speakers";
        return left;
    }

    // The output as runs of one level, leaving out stretches shorter than two mixer buffers (what a
    // start or stop landing between two buffers leaves behind) and joining what they separated.
    static std::vector<Stretch> Runs(const std::vector<int16_t>& out) {
        std::vector<Stretch> raw;
        for (int16_t s : out) {
            if (raw.empty() || raw.back().level != s)
                raw.push_back({s, 1});
            else
                ++raw.back().frames;
        }
        std::vector<Stretch> runs;
        for (const Stretch& r : raw) {
            if (r.frames < 2048) continue;
            if (!runs.empty() && runs.back().level == r.level)
                runs.back().frames += r.frames;
            else
                runs.push_back(r);
        }
        return runs;
    }
    // Makes the chunks of these clips now, so that later starts land in the same mixer buffer instead
    // of one conversion apart. What plays meanwhile is shorter than a buffer and left out by Runs.
    static void WarmUp(SdlMixerBackend& mixer, const std::vector<AudioClipPtr>& clips) {
        VoiceId id = 1000;
        for (const AudioClipPtr& clip : clips) {
            mixer.StartVoice(Voice(id, 999, clip, true));
            mixer.StopVoice(id++);
        }
    }
    static std::vector<int> Levels(const std::vector<Stretch>& runs) {
        std::vector<int> levels;
        for (const Stretch& r : runs) levels.push_back(r.level);
        return levels;
    }
    // Frames of the output in which the voice of this bit sounded (levels are sums of distinct bits).
    static size_t FramesWithBit(const std::vector<int16_t>& out, int unit, int bit) {
        size_t n = 0;
        for (int16_t s : out)
            if (s > 0 && s % unit == 0 && ((s / unit) & bit)) ++n;
        return n;
    }

    Log log_;
    std::unique_ptr<AudioBackend> backend_;
    std::filesystem::path file_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(MixerTest, OverlappingVoicesAreMixedAndStopVoiceAndStopSourceSilenceExactlyTheirOwn) {
    SdlMixerBackend* mixer = Open("disk");
    ASSERT_NE(mixer, nullptr);
    ASSERT_EQ(mixer->device().driver, "disk");
    ASSERT_EQ(mixer->device().frequency, 44100);
    const AudioSourceId a = 1, b = 2;
    const AudioClipPtr loop = Level(4000, 3.0), shotA = Level(2000, 3.0), shotB = Level(1000, 3.0);
    WarmUp(*mixer, {loop, shotA, shotB});
    Mixes(0.1);
    mixer->StartVoice(Voice(1, a, loop, false, true));  // a's looping main clip
    mixer->StartVoice(Voice(2, a, shotA, true));        // a one-shot on top
    mixer->StartVoice(Voice(3, b, shotB, true));        // another source's one-shot
    Mixes(0.15);
    mixer->StopSource(a);  // the main clip and its one-shot, not b's
    Mixes(0.15);
    mixer->StopVoice(3);
    mixer->StopVoice(3);   // already stopped: nothing happens
    mixer->StopVoice(99);  // never started: nothing happens
    Mixes(0.15);

    const std::vector<Stretch> runs = Runs(Output());
    EXPECT_EQ(Levels(runs), (std::vector<int>{0, 7000, 1000, 0}));
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_LT(runs[1].frames, 44100u) << "stopped long before the 3 s clips end";
}

TEST_F(MixerTest, OneShotsPlayTheirWholeClipOnceAtTheRateAndPitchAsked) {
    SdlMixerBackend* mixer = Open("disk");
    ASSERT_NE(mixer, nullptr);
    struct Case {
        int rate;
        float pitch;
        size_t frames;  // heard at 44.1 kHz
    } cases[] = {
        {44100, 1.0f, 4410},  // as it is
        {22050, 1.0f, 4410},  // the music's rate, brought to the device's
        {44100, 2.0f, 2205},  // an octave up plays in half the time
        {22050, 0.5f, 8820},  // an octave down, from the lower rate
    };
    Mixes(0.05);
    std::vector<AudioClipPtr> clips;
    for (size_t i = 0; i < std::size(cases); ++i) {
        clips.push_back(Level(1000 << i, 0.1, cases[i].rate));
        mixer->StartVoice(Voice(i + 1, 1, clips.back(), true, false, 1.0f, cases[i].pitch));
    }
    EXPECT_EQ(mixer->CachedChunks(), 4u);
    Mixes(0.3);
    // Once its first play is over, the first clip again at a pitch that rounds to 1: its chunk serves.
    mixer->StartVoice(Voice(9, 1, clips[0], true, false, 1.0f, 1.004f));
    EXPECT_EQ(mixer->CachedChunks(), 4u) << "one chunk per clip and pitch";
    Mixes(0.2);

    const std::vector<int16_t> out = Output();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const size_t plays = i == 0 ? 2 : 1;
        EXPECT_EQ(FramesWithBit(out, 1000, 1 << i), cases[i].frames * plays) << "case " << i;
    }
}

TEST_F(MixerTest, OneShotsKeepTheirStartVolumeWhileTheMainClipFollowsTheSourceAndMuteSilencesBoth) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    {
        // The service owns the backend: the device closes with the engine at the end of this block.
        Engine eng;
        eng.log().SetQuiet(true);
        auto* service = eng.Provide(std::make_unique<AudioService>(eng, CreateSdlMixerBackend(eng.log())));
        ASSERT_STREQ(service->backend().Name(), "sdl-mixer");
        auto* source = eng.CreateObject("Speaker")->AddComponent<AudioSource>();
        const AudioClipPtr oneShot = Level(16000, 3.0);
        source->clip = Level(8000, 3.0);
        source->loop = true;
        source->volume = 0.2f;
        WarmUp(*dynamic_cast<SdlMixerBackend*>(&service->backend()), {source->clip, oneShot});
        Mixes(0.1);
        source->Play();
        source->PlayOneShot(oneShot);
        Mixes(0.15);
        for (auto change : {+[](AudioSource& s) { s.volume = 1.0f; }, +[](AudioSource& s) { s.mute = true; },
                            +[](AudioSource& s) { s.mute = false; }}) {
            change(*source);
            eng.Frame(1.0 / 60.0);  // the service hands the new settings to the backend
            Mixes(0.15);
        }
    }
    const std::vector<Stretch> runs = Runs(Output());
    const int oneShot = AtVolume(16000, 0.2f);
    EXPECT_EQ(Levels(runs), (std::vector<int>{0, AtVolume(8000, 0.2f) + oneShot, 8000 + oneShot, 0, 8000 + oneShot}));
}

TEST_F(MixerTest, ADriverThatDoesNotExistFallsBackToTheDummyDriverAndStillPlays) {
    SdlMixerBackend* mixer = Open("no-such-driver");
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(mixer->device().fallback);
    EXPECT_EQ(mixer->device().driver, "dummy");
    size_t said = 0;
    for (const std::string& line : log_.lines()) said += line.find("audio: no sound device (") == 0;
    EXPECT_EQ(said, 1u);
    EXPECT_TRUE(log_.Contains("playing silently"));

    mixer->StartVoice(Voice(1, 1, Level(1000, 5.0), true));
    EXPECT_EQ(mixer->PlayingChannels(), 1);
    mixer->StopVoice(1);
    EXPECT_EQ(mixer->PlayingChannels(), 0);

    // The mixer is one per process: a second backend meanwhile plays nothing, and is not null.
    Log other;
    other.SetQuiet(true);
    auto second = CreateSdlMixerBackend(other);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->Name(), "silent");
    second->StartVoice(Voice(2, 2, Level(1000, 1.0), true));
    EXPECT_EQ(mixer->PlayingChannels(), 0);
}

TEST_F(MixerTest, ManyOverlappingOneShotsGetMoreChannelsThenTheOldestGiveWay) {
    SdlMixerBackend* mixer = Open("dummy");
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->channels(), 32);
    const AudioClipPtr clip = Level(100, 10.0);
    mixer->StartVoice(Voice(1, 1, Level(100, 10.0), false, true));  // a looping main voice, started first
    VoiceId id = 2;
    for (; id <= 40; ++id) mixer->StartVoice(Voice(id, 1, clip, true));
    EXPECT_EQ(mixer->PlayingChannels(), 40) << "all 40 voices sound at once";
    for (; id <= 140; ++id) mixer->StartVoice(Voice(id, 1, clip, true));
    ASSERT_EQ(mixer->channels(), 128);
    EXPECT_EQ(mixer->PlayingChannels(), 128);
    // 140 voices on 128 channels: the 12 oldest one-shots (2..13) gave way, the main voice did not.
    mixer->StopVoice(13);
    EXPECT_EQ(mixer->PlayingChannels(), 128) << "voice 13 had already given its channel away";
    mixer->StopVoice(14);
    EXPECT_EQ(mixer->PlayingChannels(), 127);
    mixer->StopVoice(1);
    EXPECT_EQ(mixer->PlayingChannels(), 126) << "the main voice was still sounding";
}

}  // namespace
