// The computer rival: its ball's skin by the court's difficulty (7 or 8 in a tournament), its aim
// errors, the launch velocity, the shooting positions it uses, the throw cycle that a floor contact
// restarts once per throw (or 10 s of no floor, or a fall below the court), and its goals.
#include <cmath>
#include <map>
#include <set>

#include "match_fixture.h"
#include "platform/render/renderer.h"

namespace match_test {
namespace {

using engine::Vec3;

class Rival : public MatchTest {
protected:
    // The rival writes its court's difficulty at every throw; an odd value tells its lines apart from
    // the others (the difficulty picks nothing but the rival's ball).
    static constexpr int kMarker = 77;

    void EnterVersus(int row = 2, const BeforeCourt& before = {}) {
        Enter(row, PlayMode::Career, [before, row](TestApp& t) {
            t.gd()->ScenesList[static_cast<size_t>(row)].SceneTime = 1000;
            t.gd()->ScenesList[static_cast<size_t>(row)].Difficulty = static_cast<SceneDifficulty>(kMarker);
            if (before) before(t);
        });
        ASSERT_NE(rival(), nullptr);
    }
    AIPlayer& ai() { return *rival(); }
    engine::GameObject* rivalObj() { return gm().rivalBall.get(); }
    int Throws() {
        int n = 0;
        for (const auto& l : e().log().lines()) n += l == std::to_string(kMarker);
        return n;
    }
    // The index of the point the rival's ball stands on exactly (it was just placed), or -1.
    int PlacedAt() {
        const Vec3 p = rivalObj()->transform().position();
        for (size_t i = 0; i < ai().shootingPoints.size(); ++i)
            if (ai().shootingPoints[i] == p) return static_cast<int>(i);
        return -1;
    }
    // Runs until the rival throws again; the seconds that took, or -1. The ball then still stands
    // where it was placed: the physics moves it on the next step.
    double UntilThrown(double maxSeconds) {
        const int before = Throws();
        for (int f = 0; f < static_cast<int>(maxSeconds * 60); ++f) {
            Frames(1);
            if (Throws() > before) return (f + 1) / 60.0;
        }
        return -1;
    }
};

TEST_F(Rival, TheSkinFollowsTheCourtsDifficultyAndATournamentWearsSevenOrEight) {
    struct Case {
        int difficulty;
        bool tournament;
        std::set<int> skins;
    } cases[] = {
        {0, false, {0}},       {1, false, {1}},       {2, false, {2, 3, 4}}, {3, false, {4, 5, 6}},
        {4, false, {7, 8}},    {9, false, {0}},       {-1, false, {0}},      {0, true, {7, 8}},
        {3, true, {7, 8}},
    };
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficulty) + (c.tournament ? " tournament" : ""));
        EnterVersus(2, [&](TestApp& t) {
            t.gd()->ScenesList[2].Difficulty = static_cast<SceneDifficulty>(c.difficulty);  // replaces the marker
            Modules::isInTournament = c.tournament;
        });
        std::map<int, int> worn;
        std::vector<engine::GameObject*> balls;
        for (int i = 0; i < 200; ++i) balls.push_back(e().Instantiate(gm().AIPlayer));
        e().time().timeScale = 0;  // they start, without a physics step for 200 balls in one spot
        Frames(1);
        e().time().timeScale = 1;
        for (engine::GameObject* b : balls) {
            AIPlayer* p = b->GetComponent<AIPlayer>();
            ++worn[p->skin()];
            EXPECT_EQ(b->GetComponent<engine::Renderer>()->material().mainTexture,
                      gd().Balls[static_cast<size_t>(p->skin())].Texture);
            e().Destroy(b);
        }
        std::set<int> kinds;
        for (const auto& [skin, n] : worn) kinds.insert(skin);
        EXPECT_EQ(kinds, c.skins);
        for (const auto& [skin, n] : worn) EXPECT_GT(n, 200 / static_cast<int>(c.skins.size()) / 2) << "skin " << skin;
        Modules::isInTournament = false;
    }
}

TEST_F(Rival, TheAimErrorsFollowTheCourtOrTheTournamentRound) {
    struct Case {
        int sceneId;
        bool tournament;
        int round;
        float hLo, hHi, dLo, dHi;
    } cases[] = {
        {0, false, -1, 0.5f, 0.8f, 0, 0.4f}, {3, false, -1, 0.5f, 0.8f, 0, 0.4f},
        {4, false, -1, 0.6f, 0.7f, 0, 0.3f}, {6, false, -1, 0.6f, 0.7f, 0, 0.3f},
        {7, false, -1, 0.5f, 0.6f, 0, 0.2f}, {7, true, -1, 0.5f, 0.8f, 0, 0.4f},
        {7, true, 1, 0.5f, 0.8f, 0, 0.4f},   {0, true, 2, 0.6f, 0.7f, 0, 0.3f},
        {3, true, 4, 0.6f, 0.7f, 0, 0.3f},
    };
    EnterVersus();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sceneId) + (c.tournament ? " round " + std::to_string(c.round) : ""));
        gd().SelectedScene = c.sceneId;
        Modules::isInTournament = c.tournament;
        Modules::tempRound = c.round;
        float hMin = 9, hMax = -9, dMin = 9, dMax = -9;
        for (int i = 0; i < 400; ++i) {
            float h = ai().GetAimHeightOffset(), d = ai().GetAimDepthOffset();
            hMin = std::min(hMin, h), hMax = std::max(hMax, h), dMin = std::min(dMin, d), dMax = std::max(dMax, d);
        }
        EXPECT_GE(hMin, c.hLo);
        EXPECT_LE(hMax, c.hHi);
        EXPECT_GE(dMin, c.dLo);
        EXPECT_LE(dMax, c.dHi);
        EXPECT_LT(hMin, c.hLo + 0.05f * (c.hHi - c.hLo));
        EXPECT_GT(hMax, c.hHi - 0.05f * (c.hHi - c.hLo));
        EXPECT_LT(dMin, c.dLo + 0.05f * (c.dHi - c.dLo));
        EXPECT_GT(dMax, c.dHi - 0.05f * (c.dHi - c.dLo));
    }
    Modules::isInTournament = false;
}

TEST_F(Rival, TheLaunchVelocityReachesItsTargetOnADragFreeParabola) {
    struct Case {
        Vec3 start, target;
        float t;
    } cases[] = {
        {{0, 1, -5}, {0, 3.7f, 0.2f}, 1.2f},
        {{-6, 1, -3}, {0, 3.6f, 0}, 1.0f},
        {{4, 1, -7}, {0, 3.8f, 0.1f}, 1.5f},
        {{0, 1, 0}, {0, 3, 0}, 1.0f},  // straight up: no horizontal part
        {{2, 5, 2}, {0, 1, 0}, 1.3f},  // downhill
    };
    EnterVersus();
    const Vec3 g = physics().gravity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const Vec3 v = ai().CalculateLaunchVelocity(c.start, c.target, c.t);
        const Vec3 reached = c.start + v * c.t + g * (0.5f * c.t * c.t);
        EXPECT_NEAR(engine::Distance(reached, c.target), 0.0f, 1e-4f);
        EXPECT_NEAR(v.x * (c.target.z - c.start.z) - v.z * (c.target.x - c.start.x), 0.0f, 1e-4f);
    }
    // And the physics agrees: a drag-free body far from the court arrives there on time.
    engine::GameObject* probe = e().CreateObject("Probe");
    probe->transform().SetPosition({100, 10, 100});
    auto* rb = probe->AddComponent<engine::Rigidbody>();
    probe->AddComponent<engine::SphereCollider>()->radius = 0.12f;
    const Vec3 target{103, 12, 96};
    rb->SetVelocity(ai().CalculateLaunchVelocity({100, 10, 100}, target, 1.2f));
    for (int i = 0; i < 60; ++i) physics().Step();
    // Within what stepping the flight in 0.02 s steps can miss by: g x step x t / 2.
    EXPECT_NEAR(engine::Distance(probe->transform().position(), target), 0.0f, g.length() * 0.02f * 1.2f / 2);
}

TEST_F(Rival, TheRivalNeverUsesTheLastRowAndAvoidsThePlayersSpotByOneRedraw) {
    EnterVersus();
    const Vec3 a{-3, 1, -4}, b{3, 1, -4}, last{0, 1, -8};
    struct Case {
        std::vector<Vec3> points;
        Vec3 player;
        int cycles;
        // The share of throws from point 0, and the points that may be used.
        float shareLo, shareHi;
        std::set<int> used;
    } cases[] = {
        {{a, b, last}, {50, 1, 50}, 60, 0.3f, 0.7f, {0, 1}},
        {{a, b, last}, a, 60, 0.1f, 0.4f, {0, 1}},  // a first draw of a is drawn again: 1/4 remain
        {{a}, a, 6, 1.0f, 1.0f, {0}},              // a single row is used even where the player stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        ai().shootingPoints = c.points;
        gm().PlayerPosition = c.player;
        std::map<int, int> from;
        for (int i = 0; i < c.cycles; ++i) {
            ASSERT_GT(UntilThrown(2.5), 0) << "cycle " << i;
            ASSERT_GE(PlacedAt(), 0);
            ++from[PlacedAt()];
            ai().OnCollisionEnter(Contact("Floor"));  // land at once: the next cycle starts
        }
        std::set<int> used;
        for (const auto& [row, n] : from) used.insert(row);
        EXPECT_EQ(used, c.used);
        const float share = static_cast<float>(from[0]) / static_cast<float>(c.cycles);
        EXPECT_GE(share, c.shareLo);
        EXPECT_LE(share, c.shareHi);
    }
}

TEST_F(Rival, OnlyTheFirstFloorContactOfAThrowRestartsTheCycle) {
    EnterVersus();
    ASSERT_GT(UntilThrown(3), 0);
    body(rivalObj())->isKinematic = true;  // only the contacts fed here reach it
    EXPECT_FALSE(ai().landed);
    Run(0.1);
    ai().OnCollisionEnter(Contact("Floor"));
    EXPECT_TRUE(ai().landed);
    Run(1.0);
    ai().OnCollisionEnter(Contact("Floor"));  // a later bounce of the same throw
    const double placed = UntilThrown(1.5);
    ASSERT_GT(placed, 0);
    EXPECT_LT(1.0 + placed, 1.8) << "the second contact restarted the wait";
    EXPECT_FALSE(ai().landed);
}

// A rival ball that never reaches the floor (lodged on the board, off the court) would end the
// rival's throws for the rest of the match.
TEST_F(Rival, ARivalBallThatNeverLandsThrowsAgainTenSecondsAfterItsThrowOrOnceBelowTheCourt) {
    EnterVersus();
    ASSERT_GT(UntilThrown(3), 0);
    body(rivalObj())->isKinematic = true;  // lodged
    const double stuckFor = UntilThrown(13);
    ASSERT_GT(stuckFor, 0) << "the rival stopped throwing";
    EXPECT_GT(stuckFor, 10.9);
    EXPECT_LT(stuckFor, 11.85);

    body(rivalObj())->isKinematic = false;
    Frames(1);
    rivalObj()->transform().SetPosition({60, -6, 60});
    const double fell = UntilThrown(2);
    ASSERT_GT(fell, 0);
    EXPECT_LT(fell, 1.85);
}

TEST_F(Rival, ARivalGoalNeedsTheRimLevelFirstScoresOnceAndPassesWhatTheBallTouched) {
    struct Case {
        std::vector<const char*> contacts;
        std::vector<const char*> triggers;
        bool bonus;
        int goals;
        bool board, rim;
    } cases[] = {
        {{}, {"Basket"}, false, 0, false, false},
        {{}, {"Basket", "RimLevel"}, false, 0, false, false},
        {{}, {"RimLevel", "Basket", "Basket"}, false, 1, false, false},
        {{"Board"}, {"RimLevel", "Basket"}, true, 1, true, false},
        {{"Rim", "Rim"}, {"RimLevel", "Basket"}, false, 1, false, true},
        {{"Board", "Rim"}, {"RimLevel", "Basket", "RimLevel", "Basket"}, true, 1, true, true},
    };
    EnterVersus();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.contacts.size()) + " contacts, " + std::to_string(c.triggers.size()) + " triggers");
        ASSERT_GT(UntilThrown(3), 0);  // a new throw: its flags are clear
        EXPECT_FLOAT_EQ(rivalObj()->GetComponent<engine::SphereCollider>()->material.bounciness, 0.28f);
        EXPECT_FALSE(rivalObj()->transform().Find("Tail")->activeSelf());
        ClearSounds();
        gm().BoardColisionReward = c.bonus;
        const int before = gd().RivalScore;
        for (const char* tag : c.contacts) ai().OnCollisionEnter(Contact(tag));
        for (const char* t : c.triggers) ai().OnTriggerEnter(TriggerOf(t));
        const int expected = c.goals ? GameManager::GoalPoints(gm().shotDistance, c.bonus, c.board, c.rim) : 0;
        EXPECT_EQ(gd().RivalScore - before, expected);
        EXPECT_EQ(SoundCount("FallInNet"), c.goals);
        int rims = 0;
        for (const char* tag : c.contacts) rims += std::string(tag) == "Rim";
        EXPECT_EQ(SoundCount("RimColision"), rims) << "every rim contact sounds";
        if (c.goals) {
            EXPECT_TRUE(rivalObj()->transform().Find("Tail")->activeSelf());
            EXPECT_FLOAT_EQ(rivalObj()->GetComponent<engine::SphereCollider>()->material.bounciness, 0.75f);
        }
        ai().OnCollisionEnter(Contact("Floor"));
    }
}

TEST_F(Rival, TheRivalStillScoresDuringTheTimeOut) {
    Enter(2, PlayMode::Career, [](TestApp& t) { t.gd()->ScenesList[2].SceneTime = 1; });
    ASSERT_TRUE(RunUntil([&] { return gm().GameOver; }, 1.5));
    Run(1.0);
    ASSERT_EQ(e().activeScene(), "StageB03");
    const int before = gd().RivalScore;
    rival()->OnTriggerEnter(TriggerOf("RimLevel"));
    rival()->OnTriggerEnter(TriggerOf("Basket"));
    EXPECT_GT(gd().RivalScore, before);
    const int final = gd().RivalScore;
    ASSERT_TRUE(app().RunUntilScene("GameOverScene", 3));
    EXPECT_GE(gd().RivalScore, final);
}

}  // namespace
}  // namespace match_test
