// The shooting positions of every court against the real game: from every row a straight upward swipe
// of the row's power (the power bar's marker) scores a clean goal worth the points of the row's
// distance before the next ball spawns, and a swipe 20 % weaker or 20 % stronger scores nothing. One
// game process per screen size plays every throw. When this fails after a change to the court's
// physics or to a row, run tools/court_tuner (--write) to find the powers again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/tables.h"
#include "game_app.h"
#include "game_state/game_data.h"
#include "game_state/test_app.h"
#include "match/ball.h"
#include "match/game_manager.h"
#include "platform/input/input.h"
#include "platform/store/key_value_store.h"
#include "platform/web/web_client.h"

namespace {

struct ScreenSize {
    int width;
    int height;
};

struct Shot {
    bool goal = false;
    int points = 0;
    bool hitRim = false;
    bool hitBoard = false;
    bool beforeNextBall = false;  // scored while its ball was still the match's current ball
};

std::ostream& operator<<(std::ostream& out, const Shot& s) {
    if (!s.goal) return out << "no goal" << (s.hitRim ? " (rim)" : "") << (s.hitBoard ? " (board)" : "");
    return out << "goal of " << s.points << (s.hitRim ? ", rim" : "") << (s.hitBoard ? ", board" : "")
               << (s.beforeNextBall ? "" : ", after the next ball spawned");
}

// A returning player's game (no tutorial) on a temporary store, at one screen size.
class ShotGame {
public:
    explicit ShotGame(ScreenSize size) {
        {
            engine::Log log;
            log.SetQuiet(true);
            auto store = engine::KeyValueStore::Open(dataDir(), log);
            store->SetString("userDataLocal", R"({"UserName":"Shooter","Tutorial":1})");
            store->Save();
        }
        AppOptions o;
        o.dataDir = dataDir();
        o.configPath = std::string(HOOPS_TEST_DATA_DIR) + "/config.json";
        o.tablesDir = HOOPS_TEST_DATA_DIR;
        o.screenWidth = size.width;
        o.screenHeight = size.height;
        o.quietLog = true;
        auto created = GameApp::Create(o);
        if (auto* e = std::get_if<std::string>(&created)) {
            ADD_FAILURE() << *e;
            return;
        }
        app_ = std::move(std::get<std::unique_ptr<GameApp>>(created));
        app_->engine().Get<engine::WebClient>()->SetWaitBudget(1.0);
        app_->Start();
        for (int i = 0; i < 600 && app_->engine().activeScene() != "MenuScene"; ++i) app_->Frame();
    }

    bool ready() const { return app_ && app_->engine().activeScene() == "MenuScene"; }
    const GameContent& content() const { return app_->content(); }

    bool OpenCourt(size_t index) {
        GameData* gd = GameData::instance.get();
        const std::string& name = content().tables.courts[index].SceneName;
        gd->SelectedScene = static_cast<int32_t>(index);
        gd->GameMode = PlayMode::Offline;
        app_->engine().LoadScene(name);
        app_->Frame();
        app_->Frame();  // the court starts on its first frame
        return app_->engine().activeScene() == name && GameManager::instance;
    }

    // A fresh ball at `row` only, then a straight upward swipe of `power` held 0.15 s, then the
    // ball's flight until it scores or has fallen past the basket.
    Shot Throw(const GameManager::BallPosition& row, float power) {
        engine::Engine& e = app_->engine();
        GameManager& gm = *GameManager::instance;
        GameData& gd = *GameData::instance;
        auto* input = e.Get<engine::Input>();
        Shot shot;
        for (engine::GameObject* b : e.FindGameObjectsWithTag("Ball")) e.Destroy(b);
        gm.timeLeft = 1e6f;  // the practice match never ends during the throws
        gm.shootingPositions.assign(10, row);
        gm.ResetPlayer();
        app_->Frame();
        engine::ObjectRef ball = gm.currentBall;
        engine::Ref<Ball> scorer = ball ? ball->GetComponent<Ball>() : nullptr;
        if (!scorer) {
            ADD_FAILURE() << "no ball spawned";
            return shot;
        }
        const float w = static_cast<float>(input->screenWidth()), h = static_cast<float>(input->screenHeight());
        const engine::Vec2 from{w / 2, 200};
        const float rise = power * h / 1200.0f;
        input->QueuePointerDown(from);
        app_->Frame();
        for (int k = 1; k <= 8; ++k) {
            input->QueuePointerMove({from.x, from.y + rise * static_cast<float>(k) / 8.0f});
            app_->Frame();
        }
        const int32_t before = gd.PlayerScore;
        input->QueuePointerUp({from.x, from.y + rise});
        app_->Frame();
        if (!gm.isBallThrown) {
            ADD_FAILURE() << "the swipe did not throw";
            return shot;
        }
        bool falling = false;
        float lastY = 1;
        for (int i = 0; i < 240 && ball; ++i) {
            app_->Frame();
            if (!ball) break;
            shot.hitRim = scorer->hitRim;
            shot.hitBoard = scorer->hitBoard;
            if (gd.PlayerScore != before) {
                shot.goal = true;
                shot.points = gd.PlayerScore - before;
                shot.beforeNextBall = gm.currentBall == ball;
                break;
            }
            const float y = ball->transform().position().y;
            falling = falling || y < lastY;
            lastY = y;
            if (falling && y < 1.5f) break;  // well below the basket: it can no longer score
        }
        return shot;
    }

private:
    std::string dataDir() const { return dir_.path() + "/data"; }
    TempDir dir_;
    std::unique_ptr<GameApp> app_;
};

class CourtShots : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(CourtShots, EveryRowScoresCleanAtItsPowerAndMissesTwentyPercentOff) {
    ShotGame game(GetParam());
    ASSERT_TRUE(game.ready());
    const auto& courts = game.content().tables.courts;
    const auto& setups = game.content().tables.courtSetups;
    ASSERT_EQ(setups.size(), courts.size());
    for (size_t c = 0; c < setups.size(); ++c) {
        ASSERT_TRUE(game.OpenCourt(c)) << courts[c].SceneName;
        for (size_t i = 0; i < setups[c].shootingPositions.size(); ++i) {
            const auto& p = setups[c].shootingPositions[i];
            const GameManager::BallPosition row{p.xPos, p.zPos, p.power};
            const float distance = std::hypot(static_cast<float>(p.xPos), static_cast<float>(p.zPos));
            SCOPED_TRACE(courts[c].SceneName + " row " + std::to_string(i) + " at (" + std::to_string(p.xPos) +
                         ", " + std::to_string(p.zPos) + "), power " + std::to_string(p.power));
            const int points = distance < 6 ? 4 : 6;
            const Shot at = game.Throw(row, p.power);
            EXPECT_TRUE(at.goal && at.beforeNextBall && !at.hitRim && !at.hitBoard && at.points == points)
                << at << "; a clean goal of " << points << " expected";
            const Shot weaker = game.Throw(row, p.power * 0.8f);
            EXPECT_FALSE(weaker.goal) << "0.8x: " << weaker;
            const Shot stronger = game.Throw(row, p.power * 1.2f);
            EXPECT_FALSE(stronger.goal) << "1.2x: " << stronger;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CourtShots, ::testing::Values(ScreenSize{480, 800}, ScreenSize{720, 1280}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The rows as the match and the tutorial use them: near and far shots on every court, about half of
// each, the tutorial's first row a near one, and every marker inside the power bar.
TEST(CourtRows, EveryCourtMixesNearAndFarShotsWithinThePowerBar) {
    auto loaded = LoadTables(HOOPS_TEST_DATA_DIR);
    ASSERT_TRUE(std::holds_alternative<GameTables>(loaded)) << std::get<std::string>(loaded);
    const GameTables& tables = std::get<GameTables>(loaded);
    ASSERT_EQ(tables.courtSetups.size(), tables.courts.size());
    for (size_t c = 0; c < tables.courtSetups.size(); ++c) {
        const auto& rows = tables.courtSetups[c].shootingPositions;
        SCOPED_TRACE(tables.courts[c].SceneName);
        ASSERT_GE(rows.size(), 10u);
        size_t near = 0;
        for (const auto& p : rows) {
            near += std::hypot(static_cast<float>(p.xPos), static_cast<float>(p.zPos)) < 6 ? 1 : 0;
            // The marker must show on the bar, away from both ends.
            EXPECT_GE(p.power, 100.0f);
            EXPECT_LE(p.power, 750.0f);
        }
        const size_t far = rows.size() - near;
        EXPECT_GE(near * 3, rows.size()) << near << " near rows";
        EXPECT_GE(far * 3, rows.size()) << far << " far rows";
        EXPECT_LT(std::hypot(static_cast<float>(rows[3].xPos), static_cast<float>(rows[3].zPos)), 6.0f)
            << "the tutorial's first row should be a near shot";
    }
}

}  // namespace
