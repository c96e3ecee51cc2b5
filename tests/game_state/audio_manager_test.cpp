// Music and effects through AudioManager, the ball's floor bounce and PlayLoopAudio, heard through the
// recording audio backend.
#include <gtest/gtest.h>

#include "game_state/audio_manager.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/headless_recorder.h"
#include "platform/physics/collision.h"
#include "test_app.h"

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own app and its own
// play records. The single frame in the constructor runs before the test body.
struct AudioTest : ::testing::Test {
    AudioTest() { t.Frames(1); }
    const std::vector<engine::PlayRecord>& Records() {
        return t.get<engine::AudioService>()->backendAs<engine::HeadlessRecorder>()->Records();
    }
    // back() needs a non-empty list, so call this only after something has played. Ask again after
    // each play instead of keeping the reference: the vector may move its elements as it grows.
    const engine::PlayRecord& Last() { return Records().back(); }
    AudioManager& am() { return *AudioManager::instance; }
    TestApp t;
};

TEST_F(AudioTest, EffectsTakeTheVolumeOfTheirMoment) {
    t.gd()->Sounds = 0.5f;
    am().PlaySoundEffect(SoundEffect::Shoot);
    EXPECT_EQ(Last().clip, "Shoot");
    EXPECT_FLOAT_EQ(Last().volume, 0.5f);
    EXPECT_TRUE(Last().oneShot);
    t.gd()->Sounds = 0.2f;
    am().PlaySoundEffect(SoundEffect::FallInNetFire);
    EXPECT_EQ(Last().clip, "FallInNetFire");
    EXPECT_FLOAT_EQ(Last().volume, 0.2f);
    am().PlaySoundEffect(SoundEffect::FallInNet);
    EXPECT_EQ(Last().clip, "FallInNet");
    size_t before = Records().size();
    // 20 and -1 name no effect, so neither call may add a record.
    am().PlaySoundEffect(static_cast<SoundEffect>(20));
    am().PlaySoundEffect(static_cast<SoundEffect>(-1));
    EXPECT_EQ(Records().size(), before);
    for (int i = 0; i < 10; ++i) am().PlaySoundEffect(SoundEffect::CountTime);
    EXPECT_EQ(Last().clip, "CountTime");
}

TEST_F(AudioTest, MusicLoopsAndRestartsWithTheSameTrack) {
    t.gd()->Music = 0.4f;
    am().PlayMusic(MusicTrack::MenuMusic);
    t.Run(1);
    // One second into the track, the same track is asked for again. It has to start over, not
    // carry on, so time() must be back at 0.
    am().PlayMusic(MusicTrack::MenuMusic);
    EXPECT_EQ(Last().clip, "MenuMusic");
    EXPECT_TRUE(Last().music);
    EXPECT_FLOAT_EQ(Last().volume, 0.4f);
    EXPECT_NEAR(am().MusicSource->time(), 0.0, 1e-9);  // from the beginning again
    EXPECT_TRUE(am().MusicSource->loop);
    struct Case {
        int track;
        const char* clip;
    } cases[] = {{1, "GameMusicCity"}, {2, "GameMusicBeach"}, {0, "MenuMusic"}, {9, "MenuMusic"}};
    for (auto c : cases) {
        am().PlayMusic(static_cast<MusicTrack>(c.track));
        EXPECT_EQ(Last().clip, c.clip) << c.track;
    }
}

// The volume is a speed factor times the Sounds setting of 0.8: speed 10 gives 0.7 * 0.8 = 0.56,
// speed 20 gives the full 0.8, and 40 is capped at the same 0.8. Speed 0 still records a play at
// volume 0, or Last() would show the 0.8 of the case before it.
TEST_F(AudioTest, FloorBounceIsLouderForHarderContacts) {
    engine::GameObject* ball = t.e().CreateObject("Ball");
    auto* source = ball->AddComponent<engine::AudioSource>();
    auto* fx = ball->AddComponent<SoundEffects>();
    fx->source = source;
    fx->bounce = t.app().content().clips->Bounce;
    t.gd()->Sounds = 0.8f;
    struct Case {
        float speed, volume;
    } cases[] = {{10, 0.7f * 0.8f}, {20, 0.8f}, {40, 0.8f}, {0, 0}};
    for (auto c : cases) {
        // The handler is called directly, without a physics step, so the contact speed is exactly
        // the one in the table.
        fx->OnCollisionEnter(engine::Collision{nullptr, "Floor", {0, -c.speed, 0}, {}});
        EXPECT_NEAR(Last().volume, c.volume, 1e-5) << c.speed;
        EXPECT_GE(Last().pitch, 0.95f);
        EXPECT_LE(Last().pitch, 1.05f);
    }
    // Speed 10 was heard on "Floor"; the same contact with "Rim" adds no record.
    size_t before = Records().size();
    fx->OnCollisionEnter(engine::Collision{nullptr, "Rim", {0, -10, 0}, {}});
    EXPECT_EQ(Records().size(), before);
}

TEST_F(AudioTest, LoopAudioPlaysOnStartAndFromTheSecondEnabling) {
    engine::GameObject* obj = t.e().CreateObject("Loop");
    obj->AddComponent<engine::AudioSource>();
    auto* loop = obj->AddComponent<PlayLoopAudio>();
    loop->audio = t.app().content().clips->Cheering.front();
    loop->playStart = false;
    loop->playEnable = true;
    size_t before = Records().size();
    t.Frames(1);  // starts: the source is taken, nothing plays
    EXPECT_EQ(Records().size(), before);
    // The second enabling plays inside SetActive itself: the record is there without another
    // frame.
    obj->SetActive(false);
    obj->SetActive(true);
    ASSERT_EQ(Records().size(), before + 1);
    EXPECT_EQ(Last().clip, "Cheering");
}

TEST_F(AudioTest, MuteSilencesBothSources) {
    am().Mute();
    EXPECT_TRUE(am().MusicSource->mute && am().EffectSource->mute);
    am().Unmute();
    // The || matters here: with && the check would pass while one source was still muted.
    EXPECT_FALSE(am().MusicSource->mute || am().EffectSource->mute);
}

}  // namespace
