/*
 * Plays sounds through an Engine and an AudioService whose backend is a HeadlessRecorder, so that
 * what would be heard can be read back as data. The recorder offers two views: Records holds one
 * entry per start with the values of that moment, while Sounding holds the voices alive now with
 * their current values. Tests therefore change a source's field, run a frame, and then compare the
 * two. Time moves only through Frames, which makes voice positions and ends predictable. The Synth
 * tests at the end work on sample buffers directly and need no engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "platform/audio/audio_service.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/headless_recorder.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"

using namespace engine;

namespace {

// Rounds the sample count instead of truncating it: 0.1 has no exact binary form, and a count one
// short would move the frame on which the clip ends. The samples hold a constant value because
// these tests look at voices, not at waveforms.
AudioClipPtr MakeClip(std::string name, double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->samples.assign(static_cast<size_t>(std::llround(seconds * clip->sampleRate)), 0.25f);
    return clip;
}

// The engine takes ownership of the service, so service, recorder and source are plain borrowed
// pointers that must not be used once the engine has destroyed what they point to. The clips are
// member initialisers and so exist before the constructor body runs.
struct AudioTest : ::testing::Test {
    AudioTest() {
        eng.log().SetQuiet(true);
        service = eng.Provide(std::make_unique<AudioService>(eng, std::make_unique<HeadlessRecorder>()));
        recorder = service->backendAs<HeadlessRecorder>();
        source = eng.CreateObject("Speaker")->AddComponent<AudioSource>();
    }
    // Steps of 1/60 s turn frame counts into clip time: 6 frames are the 0.1 s of shortClip and
    // 120 frames the 2 s of longClip, at pitch 1.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(1.0 / 60.0);
    }
    // Null when no one-shot is sounding, so callers assert on it before reading through it. They
    // ask again for each check and do not keep the pointer across a frame.
    const HeadlessRecorder::SoundingVoice* SoundingOneShot() const {
        for (const auto& v : recorder->Sounding())
            if (v.oneShot) return &v;
        return nullptr;
    }
    const HeadlessRecorder::SoundingVoice* SoundingMain() const {
        for (const auto& v : recorder->Sounding())
            if (!v.oneShot) return &v;
        return nullptr;
    }

    Engine eng;
    AudioService* service = nullptr;
    HeadlessRecorder* recorder = nullptr;
    AudioSource* source = nullptr;
    AudioClipPtr shortClip = MakeClip("Short", 0.1);
    AudioClipPtr longClip = MakeClip("Long", 2.0);
};

TEST_F(AudioTest, OneShotKeepsTheVolumeItStartedWithWhileTheMainClipFollowsTheSource) {
    source->clip = longClip;
    source->volume = 0.8f;
    source->Play();
    source->PlayOneShot(longClip, 0.5f);
    ASSERT_EQ(recorder->Records().size(), 2u);
    EXPECT_FLOAT_EQ(recorder->Records()[0].volume, 0.8f);
    // The source's volume times the scale given to the call: 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(recorder->Records()[1].volume, 0.4f);

    source->volume = 0.2f;
    // The new volume is carried to the running main voice during a frame, so one has to pass
    // before Sounding is checked.
    Frames(1);
    ASSERT_NE(SoundingOneShot(), nullptr);
    EXPECT_FLOAT_EQ(SoundingOneShot()->volume, 0.4f);  // fixed when it started
    ASSERT_NE(SoundingMain(), nullptr);
    EXPECT_FLOAT_EQ(SoundingMain()->volume, 0.2f);     // the source's own clip follows the slider
    EXPECT_FLOAT_EQ(recorder->Records()[1].volume, 0.4f);

    source->PlayOneShot(longClip, 0.5f);
    EXPECT_FLOAT_EQ(recorder->Records().back().volume, 0.1f);  // the next one takes the new volume
}

TEST_F(AudioTest, PlayRestartsFromTheBeginningAndLeavesOneShotsSounding) {
    source->clip = longClip;
    source->Play();
    source->PlayOneShot(longClip);
    Frames(30);
    // 30 frames of 1/60 s.
    EXPECT_NEAR(source->time(), 0.5, 1e-9);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
    // Main clip, one-shot, main clip again: a restart is recorded as a new start, though it
    // replaces the old main voice.
    ASSERT_EQ(recorder->Records().size(), 3u);
    EXPECT_EQ(recorder->Records()[2].clip, "Long");
    EXPECT_FALSE(recorder->Records()[2].oneShot);
    EXPECT_EQ(service->VoicesOf(*source), 2u);  // one main voice, not two, plus the one-shot
    EXPECT_EQ(recorder->Sounding().size(), 2u);
}

// A clip of 0.1 s at 60 frames a second: pitch changes how much of it each frame plays.
struct EndCase {
    // The two frame counts are both measured from Play and sit on either side of the end. At pitch
    // 2, 2 frames play 0.067 s of the 0.1 s clip and 3 frames play all of it; at pitch 0.5 the end
    // comes with frame 12.
    float pitch;
    int framesStillPlaying;
    int framesEnded;
    // Lets a failing case be reported by its pitch instead of as raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const EndCase& c) { return os << "pitch " << c.pitch; }
};
class ClipEnd : public AudioTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ClipEnd, IsPlayingEndsWhenTheClipEnds) {
    const EndCase c = GetParam();
    source->clip = shortClip;
    source->pitch = c.pitch;
    source->Play();
    Frames(c.framesStillPlaying);
    EXPECT_TRUE(source->isPlaying());
    // Only the difference is run, since the first batch of frames already counts towards
    // framesEnded.
    Frames(c.framesEnded - c.framesStillPlaying);
    EXPECT_FALSE(source->isPlaying());
    // An ended source reads position 0, not the length of the clip.
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_TRUE(recorder->Sounding().empty());
    EXPECT_EQ(service->voiceCount(), 0u);
}
INSTANTIATE_TEST_SUITE_P(Pitches, ClipEnd,
                         ::testing::Values(EndCase{1.0f, 5, 6}, EndCase{2.0f, 2, 3}, EndCase{0.5f, 11, 12}));

// After 6 frames the 0.1 s one-shot has ended, while the 2 s main clip goes on and keeps isPlaying
// true.
TEST_F(AudioTest, OneShotsEndOnTheirOwnClock) {
    source->clip = longClip;
    source->Play();
    source->PlayOneShot(shortClip);
    Frames(6);
    EXPECT_EQ(service->VoicesOf(*source), 1u);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, LoopKeepsPlayingAndWrapsItsPosition) {
    source->clip = shortClip;
    source->loop = true;
    source->Play();
    Frames(9);  // 0.15 s into a 0.1 s clip
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.05, 1e-9);
    // Ten more seconds are a hundred turns, enough to show a position that fails to wrap.
    Frames(600);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), shortClip->length());
    EXPECT_EQ(recorder->Records().size(), 1u);  // a loop is one play, not one per turn

    source->loop = false;  // ends at the end of the current turn
    // The position is again about 0.05 s, so the current turn has some 3 frames left and 6 are
    // enough to end it.
    Frames(6);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, AudioRunsOnRealTimeWhileTheGameIsPaused) {
    source->clip = shortClip;
    source->Play();
    // Set after Play, so a voice that is already running must go on advancing with game time
    // stopped.
    eng.time().timeScale = 0;
    Frames(6);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, RecordsCarryMusicOneShotPitchAndStartTime) {
    AudioSource* music = eng.CreateObject("Music")->AddComponent<AudioSource>();
    music->isMusic = true;
    music->loop = true;
    music->clip = longClip;
    // Moves the clock off zero, so the start time in the record, 3/60 s, can not be mistaken for a
    // default.
    Frames(3);
    music->Play();
    source->pitch = 1.05f;
    source->PlayOneShot(shortClip, 0.5f);

    const auto& r = recorder->Records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].clip, "Long");
    EXPECT_TRUE(r[0].music);
    EXPECT_FALSE(r[0].oneShot);
    EXPECT_NEAR(r[0].time, 3.0 / 60.0, 1e-12);
    EXPECT_EQ(r[1].clip, "Short");
    EXPECT_FALSE(r[1].music);
    EXPECT_TRUE(r[1].oneShot);
    EXPECT_FLOAT_EQ(r[1].pitch, 1.05f);
}

TEST_F(AudioTest, MutedSourcesRunSilentlyAndUnmuteMidPlay) {
    source->clip = longClip;
    source->mute = true;
    source->volume = 0.6f;
    source->Play();
    source->PlayOneShot(longClip);
    ASSERT_EQ(recorder->Records().size(), 2u);
    EXPECT_TRUE(recorder->Records()[0].muted);
    EXPECT_FLOAT_EQ(recorder->Records()[0].volume, 0.6f);  // the volume it would have, kept apart from mute
    Frames(30);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5, 1e-9);  // muted voices still advance

    source->mute = false;
    // Unlike volume, mute also reaches one-shots that are already running.
    Frames(1);
    ASSERT_EQ(recorder->Sounding().size(), 2u);
    for (const auto& v : recorder->Sounding()) EXPECT_FALSE(v.muted) << v.clip << (v.oneShot ? " one-shot" : "");
    source->mute = true;
    Frames(1);
    for (const auto& v : recorder->Sounding()) EXPECT_TRUE(v.muted);
    // 152 frames since Play, or about 2.53 s, which is past the 2 s clip.
    Frames(120);
    EXPECT_FALSE(source->isPlaying());  // and end on time
}

TEST_F(AudioTest, StopDisableAndDestroySilenceEveryVoiceOfTheSource) {
    AudioSource* other = eng.CreateObject("Other")->AddComponent<AudioSource>();
    other->clip = longClip;
    // A second source that must go on sounding while the first is silenced in three ways.
    other->Play();
    // Each round begins with one main voice and one one-shot. The ASSERT returns from the lambda
    // only, not from the whole test.
    auto start = [&] {
        source->clip = longClip;
        source->Play();
        source->PlayOneShot(longClip);
        ASSERT_EQ(service->VoicesOf(*source), 2u);
    };

    start();
    source->Stop();
    EXPECT_EQ(service->VoicesOf(*source), 0u);
    EXPECT_FALSE(source->isPlaying());

    start();
    source->gameObject()->SetActive(false);
    EXPECT_EQ(service->VoicesOf(*source), 0u);
    source->gameObject()->SetActive(true);
    EXPECT_FALSE(source->isPlaying());  // enabling again plays only with playOnAwake

    start();
    eng.Destroy(source->gameObject());
    // The object goes at the end of this frame, so from here on source must not be touched and the
    // checks read the recorder and other.
    Frames(1);
    ASSERT_EQ(recorder->Sounding().size(), 1u);  // only the other source is left
    EXPECT_EQ(recorder->Sounding()[0].source, AudioService::IdOf(*other));
    EXPECT_TRUE(other->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenEnabled) {
    GameObject* obj = eng.CreateObject("Ambience");
    // Inactive before the component is added, so clip and playOnAwake are both in place when
    // SetActive(true) enables it. Playback then starts at once, without a frame.
    obj->SetActive(false);
    auto* s = obj->AddComponent<AudioSource>();
    s->clip = longClip;
    s->playOnAwake = true;
    EXPECT_TRUE(recorder->Records().empty());
    obj->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    ASSERT_EQ(recorder->Records().size(), 1u);
}

TEST_F(AudioTest, PlaysThatCannotHappenLogAndRecordNothing) {
    source->Play();  // no clip
    source->PlayOneShot(nullptr);
    // With a clip set, the next two refusals can only come from the source being disabled.
    source->clip = longClip;
    source->SetEnabled(false);
    source->Play();
    source->PlayOneShot(longClip);
    EXPECT_TRUE(recorder->Records().empty());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(eng.log().Contains("Play without a clip"));
    EXPECT_TRUE(eng.log().Contains("PlayOneShot without a clip"));
    EXPECT_TRUE(eng.log().Contains("can not play a disabled audio source"));
}

TEST_F(AudioTest, OutOfRangeSettingsArePlayedClamped) {
    source->clip = longClip;
    source->volume = 1.5f;
    source->pitch = std::numeric_limits<float>::quiet_NaN();
    source->Play();
    source->volume = 0.5f;
    source->PlayOneShot(longClip, 4.0f);
    source->PlayOneShot(longClip, -1.0f);
    const auto& r = recorder->Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].volume, 1.0f);
    EXPECT_EQ(r[0].pitch, 1.0f);
    // The product is what gets clamped: 0.5 x 4 = 2 becomes 1. Capping the scale at 1 first would
    // give 0.5 here.
    EXPECT_EQ(r[1].volume, 1.0f);
    EXPECT_EQ(r[2].volume, 0.0f);
}

TEST(AudioWithoutService, SourcesPlayNothingAndSaySoOnce) {
    Engine eng;
    eng.log().SetQuiet(true);
    auto* s = eng.CreateObject("Speaker")->AddComponent<AudioSource>();
    s->clip = MakeClip("Short", 0.1);
    s->Play();
    s->PlayOneShot(s->clip);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0);
    int lines = 0;
    // Adds 1 for each line with the message; two failed plays must leave just one.
    for (const auto& line : eng.log().lines()) lines += line.find("no audio service") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// ---- the synthesiser the game's clips are made with ----

TEST(Synth, SineIsWithinATenthOfAPercentOfFullScale) {
    double worst = 0;
    // 4001 phases from -2 to 2 cycles, a thousandth of a cycle apart.
    for (int i = -2000; i <= 2000; ++i) {
        const double phase = i / 1000.0;  // whole cycles either side of zero wrap the same
        worst = std::max(worst, std::abs(synth::Sine(phase) - std::sin(2.0 * 3.14159265358979323846 * phase)));
    }
    EXPECT_LT(worst, 1.1e-3);
    // Note numbers follow MIDI: 69 is the A at 440 Hz, and 60 lies nine semitones lower, 440 x
    // 2^(-9/12).
    EXPECT_DOUBLE_EQ(synth::NoteHz(69), 440.0);
    EXPECT_NEAR(synth::NoteHz(60), 261.6256, 1e-3);
}

TEST(Synth, ALoopingBufferCarriesWhatRingsPastItsEndIntoItsStart) {
    // At 1000 samples a second the tone covers samples 900 to 1199 of a 1000-sample buffer, so its
    // last 200 belong at 0 to 199 when looping and are dropped otherwise.
    const synth::Tone tail{.start = 0.9, .length = 0.3, .freq = 50, .gain = 0.5f, .attack = 0.01, .release = 0.01};
    synth::Buffer loop(1000, 1.0, true);
    synth::Buffer plain(1000, 1.0, false);
    synth::AddTone(loop, tail);
    synth::AddTone(plain, tail);
    // Peak magnitude over samples from up to, but not including, to.
    auto loudest = [](const synth::Buffer& b, size_t from, size_t to) {
        float m = 0;
        for (size_t i = from; i < to; ++i) m = std::max(m, std::abs(b.data()[i]));
        return m;
    };
    // Stops at 190 to leave out the last 10 samples, where the 0.01 s release fades the tone.
    EXPECT_GT(loudest(loop, 0, 190), 0.3f);
    EXPECT_EQ(loudest(plain, 0, 900), 0.0f);
    EXPECT_EQ(loudest(loop, 900, 1000), loudest(plain, 900, 1000));

    synth::Buffer hit(1000, 0.2);
    synth::AddTone(hit, synth::Tone{.length = 0.2, .freq = 50, .gain = 0.5f});
    synth::Buffer placed(1000, 1.0, true);
    synth::Mix(placed, hit, 0.9, 2.0f);
    // Sample 150 of the hit lands at 900 + 150 = 1050, which wraps to 50, scaled by the mix gain
    // of 2.
    EXPECT_FLOAT_EQ(placed.data()[50], 2.0f * hit.data()[150]);
}

TEST(Synth, FinishScalesToThePeakAndBringsBothEndsToRest) {
    synth::Buffer b(1000, 1.0);
    for (float& v : b.data()) v = -0.25f;
    const AudioClipPtr clip = synth::Finish(std::move(b), "Flat", 0.8f, 0.01);
    ASSERT_EQ(clip->samples.size(), 1000u);
    EXPECT_EQ(clip->sampleRate, 1000);
    EXPECT_EQ(clip->samples.front(), 0.0f);
    EXPECT_EQ(clip->samples.back(), 0.0f);
    // The peak of 0.25 is scaled by 3.2 to reach 0.8 with its sign kept. Sample 500 is far from
    // the 10-sample fades at the ends.
    EXPECT_FLOAT_EQ(clip->samples[500], -0.8f);

    // The peak is zero here, so scaling by target over peak would divide by zero; silence has to
    // come out as silence.
    const AudioClipPtr silent = synth::Finish(synth::Buffer(1000, 0.1), "Silent");
    for (float v : silent->samples) ASSERT_EQ(v, 0.0f);
}

}  // namespace
