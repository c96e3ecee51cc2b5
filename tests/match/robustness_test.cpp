// Any order of presses, swipes of any shape, back keys, dialog buttons, application pauses and focus
// changes leaves the match valid: the time scale is 0 or 1, the clock and the scores never go below
// 0, and once the hands are off the match still reaches its end (the results of a versus match, the
// practice result otherwise).
#include <random>

#include "match_fixture.h"
#include "platform/core/clock.h"

namespace match_test {
namespace {

class Robustness : public MatchTest {
protected:
    // One random thing a player or the phone might do this frame.
    void Act(std::mt19937& rng, bool mayLeave) {
        const engine::Vec2 size = input().screenSize();
        std::uniform_real_distribution<float> x(-0.2f * size.x, 1.2f * size.x), y(-0.2f * size.y, 1.2f * size.y);
        const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
        if (roll < 10) {
            input().QueuePointerDown({x(rng), y(rng)});
        } else if (roll < 35) {
            input().QueuePointerMove({x(rng), y(rng)});
        } else if (roll < 45) {
            input().QueuePointerUp({x(rng), y(rng)});
        } else if (roll < 47) {
            input().QueueKeyDown(engine::Key::Escape);
            input().QueueKeyUp(engine::Key::Escape);
        } else if (roll < 52) {
            // Mostly Continue; now and then the way to the menu, which ends the match early.
            if (GameManager::instance && gm().PauseDialogPanel && gm().PauseDialogPanel->activeInHierarchy())
                DialogButton(mayLeave && rng() % 10 == 0 ? "Body/MenuBtn" : "Body/ContinueBtn")->Click();
        } else if (roll < 53) {
            e().SendApplicationPause(true);
            app().get<engine::WallClock>()->Advance(std::uniform_real_distribution<double>(-5, 40)(rng));
            e().SendApplicationPause(false);
        } else if (roll < 54) {
            e().SendApplicationFocus(rng() % 2 == 0);
        }  // most frames nothing happens
    }

    void ExpectValid() {
        const float scale = e().time().timeScale;
        ASSERT_TRUE(scale == 0.0f || scale == 1.0f) << scale;
        ASSERT_GE(gd().PlayerScore, 0);
        ASSERT_GE(gd().RivalScore, 0);
        if (GameManager::instance) {
            ASSERT_GE(gm().timeLeft, 0.0f);
        }
    }
};

TEST_F(Robustness, RandomHandsNeverBreakTheMatchAndItStillEnds) {
    struct Case {
        PlayMode mode;
        uint32_t seed;
        bool mayLeave;  // whether the random hands may press the dialog's menu button
    } cases[] = {{PlayMode::Offline, 1, false}, {PlayMode::Race, 2, false}, {PlayMode::Career, 3, false},
                 {PlayMode::Race, 4, true},     {PlayMode::Offline, 5, true}};
    Launch();
    app().get<engine::WallClock>()->Set(*engine::DateTime::FromCivil(2026, 6, 1, 12, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        if (e().activeScene() != "MenuScene") {
            e().LoadScene("MenuScene");
            Frames(2);
        }
        Enter(1, c.mode, [](TestApp& t) { t.gd()->ScenesList[1].SceneTime = 25; });
        std::mt19937 rng(c.seed);
        for (int frame = 0; frame < 20 * 60 && GameManager::instance; ++frame) {
            Act(rng, c.mayLeave);
            Frames(1);
            ExpectValid();
        }
        // Hands off: the pointer goes up and an open dialog is continued.
        input().QueuePointerUp({0, 0});
        Frames(1);
        auto ended = [&] {
            if (!GameManager::instance) return true;  // left for the menu or the results
            if (gm().PauseDialogPanel->activeInHierarchy()) {
                if (c.mode == PlayMode::Offline && gm().timeLeft <= 0) return true;  // the practice result
                DialogButton("Body/ContinueBtn")->Click();
            }
            return false;
        };
        ASSERT_TRUE(RunUntil(ended, 60)) << "the match never ended; time left " << gm().timeLeft << ", scale " << e().time().timeScale
                                         << ", error box " << (gm().errorInternetBox && gm().errorInternetBox->activeInHierarchy())
                                         << ", dialog " << gm().PauseDialogPanel->activeInHierarchy();
        ExpectValid();
        if (c.mode != PlayMode::Offline && e().activeScene() != "MenuScene") {
            ASSERT_TRUE(RunUntil([&] { return e().activeScene() == "GameOverScene"; }, 10)) << e().activeScene();
        }
    }
}

}  // namespace
}  // namespace match_test
