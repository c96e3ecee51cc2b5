// court_tuner: finds, for every shooting position of every court, the swipe power that scores a clean
// goal best, by throwing through the real game headless (the same scene, physics, swipe and scoring a
// player gets), and checks that a swipe 20 % weaker or stronger misses.
//
//   court_tuner [--tables DIR] [--court N] [--screen WxH] [--step S] [--write]
//   court_tuner --sweep X Z [--court N] [--step S]     what every power does from (X, 1, Z)
//   court_tuner --rival SECONDS [--court N] [--seed S] how often the rival scores, the player idle
//
// For each row it throws a straight upward swipe at powers from 60 to 800 (every S, default 4), takes
// the longest run of powers that score a clean goal (no rim, no board, the points of the row's
// distance, before the next ball spawns), narrows both ends of that run by bisection and picks its
// middle. The table shows that run, the flight time to the goal, the apex, what 0.8x and 1.2x do, and
// the margin: how close (as a share of the power) the nearest scoring power of the grid comes to 0.8x
// or 1.2x. --write stores the powers in DIR/courts.json (the other fields are kept as they are).
// The exit code is 0 when every row has a clean power whose 0.8x and 1.2x swipes score nothing.
// After a change to CourtTuning, to the court's geometry or to a row, run it with --write and then
// tests/content/court_tuning_test.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game_app.h"
#include "game_state/game_data.h"
#include "match/ai_player.h"
#include "match/ball.h"
#include "match/game_manager.h"
#include "platform/input/input.h"
#include "platform/store/key_value_store.h"
#include "platform/web/web_client.h"

namespace {

struct Options {
    std::string tablesDir = HOOPS_DATA_DIR;
    int court = -1;  // all courts
    int width = 480;
    int height = 800;
    bool write = false;
    float step = 4;
    double rivalSeconds = 0;  // > 0: watch the rival instead of tuning
    uint64_t seed = 1;        // the game's random seed
    std::optional<std::pair<int, int>> sweep;  // --sweep X Z: every power's outcome from (X, 1, Z)
};

// What one throw did.
struct Shot {
    bool thrown = false;
    bool goal = false;
    int points = 0;
    bool hitRim = false;
    bool hitBoard = false;
    bool beforeReset = false;  // scored while its own ball was still the current one
    double goalTime = -1;      // seconds from the release to the goal
    float apex = 0;            // highest point of the ball's centre
};

int PointsFor(float distance) { return distance < 6 ? 4 : 6; }

bool Clean(const Shot& s, float distance) {
    return s.goal && s.beforeReset && !s.hitRim && !s.hitBoard && s.points == PointsFor(distance);
}

// A game process on a temporary store with a returning player (no tutorial), able to open any court
// and throw from any position.
class ShotLab {
public:
    ~ShotLab() {
        app_.reset();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    std::optional<std::string> Open(const Options& o) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "court-tuner-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return "cannot make a temporary folder";
        dir_ = tmpl;
        const std::string dataDir = dir_ + "/data";
        {
            engine::Log log;
            log.SetQuiet(true);
            auto store = engine::KeyValueStore::Open(dataDir, log);
            store->SetString("userDataLocal", R"({"UserName":"Tuner","Tutorial":1})");
            store->Save();
        }
        AppOptions ao;
        ao.dataDir = dataDir;
        ao.configPath = o.tablesDir + "/config.json";
        ao.tablesDir = o.tablesDir;
        ao.screenWidth = o.width;
        ao.screenHeight = o.height;
        ao.quietLog = true;
        ao.seed = o.seed;
        auto created = GameApp::Create(ao);
        if (auto* e = std::get_if<std::string>(&created)) return *e;
        app_ = std::move(std::get<std::unique_ptr<GameApp>>(created));
        app_->engine().Get<engine::WebClient>()->SetWaitBudget(1.0);
        app_->Start();
        for (int i = 0; i < 600 && app_->engine().activeScene() != "MenuScene"; ++i) app_->Frame();
        if (app_->engine().activeScene() != "MenuScene") return "the game did not reach the menu";
        return std::nullopt;
    }

    const GameContent& content() const { return app_->content(); }

    std::optional<std::string> OpenCourt(int index, PlayMode mode = PlayMode::Offline) {
        GameData* gd = GameData::instance.get();
        const std::string& name = content().tables.courts.at(static_cast<size_t>(index)).SceneName;
        gd->SelectedScene = index;
        gd->GameMode = mode;
        gd->PlayerScore = gd->RivalScore = 0;
        app_->engine().LoadScene(name);
        app_->Frame();
        app_->Frame();  // the court starts on its first frame
        if (app_->engine().activeScene() != name || !GameManager::instance) return "court " + name + " did not start";
        return std::nullopt;
    }

    // One straight upward swipe of `power` (the power bar's units) from `row`.
    Shot Throw(const GameManager::BallPosition& row, float power) {
        engine::Engine& e = app_->engine();
        GameManager* gm = GameManager::instance.get();
        GameData* gd = GameData::instance.get();
        auto* input = e.Get<engine::Input>();
        Shot shot;
        // A fresh ball at this row only, with no ball of an earlier throw left in its way, and a
        // clock that never ends the practice match.
        for (engine::GameObject* b : e.FindGameObjectsWithTag("Ball")) e.Destroy(b);
        gm->timeLeft = 1e6f;
        gm->BoardColisionReward = false;
        gm->shootingPositions.assign(10, row);
        gm->ResetPlayer();
        app_->Frame();
        engine::ObjectRef ball = gm->currentBall;
        engine::Ref<Ball> scorer = ball ? ball->GetComponent<Ball>() : nullptr;
        if (!scorer) return shot;

        const float w = static_cast<float>(input->screenWidth()), h = static_cast<float>(input->screenHeight());
        const engine::Vec2 from{w / 2, 200}, to{w / 2, 200 + power * h / 1200.0f};
        constexpr int kMoveFrames = 8;  // held 9 frames of 1/60 s: past the 0.1 s a throw needs
        input->QueuePointerDown(from);
        app_->Frame();
        for (int k = 1; k <= kMoveFrames; ++k) {
            const float t = static_cast<float>(k) / kMoveFrames;
            input->QueuePointerMove({from.x, from.y + (to.y - from.y) * t});
            app_->Frame();
        }
        const int32_t before = gd->PlayerScore;
        input->QueuePointerUp(to);
        app_->Frame();
        shot.thrown = gm->isBallThrown;
        if (!shot.thrown) return shot;

        const double released = e.time().time;
        bool falling = false;
        float lastY = 1;
        for (int i = 0; i < 240 && ball; ++i) {
            app_->Frame();
            if (!ball) break;
            const float y = ball->transform().position().y;
            shot.apex = std::max(shot.apex, y);
            if (y < lastY) falling = true;
            lastY = y;
            if (gd->PlayerScore != before) {
                shot.goal = true;
                shot.points = gd->PlayerScore - before;
                shot.hitRim = scorer->hitRim;
                shot.hitBoard = scorer->hitBoard;
                shot.beforeReset = gm->currentBall == ball;
                shot.goalTime = e.time().time - released;
                break;
            }
            shot.hitRim = scorer->hitRim;
            shot.hitBoard = scorer->hitBoard;
            // Well below the basket on its way down: it can no longer score.
            if (falling && y < 1.5f) break;
        }
        return shot;
    }

    struct RivalRun {
        int throws = 0, goals = 0, points = 0, boardGoals = 0, rimGoals = 0;
    };
    // The rival alone for `seconds` of a match against it (the player never throws).
    RivalRun WatchRival(double seconds) {
        GameManager* gm = GameManager::instance.get();
        GameData* gd = GameData::instance.get();
        RivalRun run;
        engine::Vec3 last{0, -100, 0};
        int32_t score = gd->RivalScore;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            gm->timeLeft = 1e6f;
            app_->Frame();
            if (!gm->rivalBall) break;
            const engine::Vec3 at = gm->rivalBall->transform().position();
            // Each throw starts with the ball put at a shooting position.
            if (engine::Distance(at, last) > 0.5f) ++run.throws;
            last = at;
            if (gd->RivalScore != score) {
                ++run.goals;
                run.points += gd->RivalScore - score;
                if (auto* rival = gm->rivalBall->GetComponent<AIPlayer>()) {
                    run.boardGoals += rival->hitBoard ? 1 : 0;
                    run.rimGoals += rival->hitRim ? 1 : 0;
                }
                score = gd->RivalScore;
            }
        }
        return run;
    }

private:
    std::string dir_;
    std::unique_ptr<GameApp> app_;
};

struct RowResult {
    float distance = 0;
    bool found = false;
    float lo = 0, hi = 0, power = 0;
    Shot at, weaker, stronger;
    // How close, as a share of the power, the nearest scoring power of the grid comes to 0.8x or 1.2x.
    float missMargin = 1;
    bool ok() const { return found && at.goal && !weaker.goal && !stronger.goal; }
};

RowResult TuneRow(ShotLab& lab, const GameManager::BallPosition& row, const Options& o) {
    RowResult r;
    r.distance = std::hypot(static_cast<float>(row.xPos), static_cast<float>(row.zPos));
    auto clean = [&](float p) { return Clean(lab.Throw(row, p), r.distance); };

    // Every power of the coarse grid, then the longest run of clean ones.
    std::vector<float> grid;
    std::vector<Shot> shots;
    for (float p = 60; p <= 800.0f + 1e-3f; p += o.step) {
        grid.push_back(p);
        shots.push_back(lab.Throw(row, p));
    }
    size_t bestStart = 0, bestLen = 0;
    for (size_t i = 0; i < grid.size();) {
        if (!Clean(shots[i], r.distance)) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j + 1 < grid.size() && Clean(shots[j + 1], r.distance)) ++j;
        if (j - i + 1 > bestLen) {
            bestStart = i;
            bestLen = j - i + 1;
        }
        i = j + 1;
    }
    if (bestLen == 0) return r;
    r.found = true;

    // Narrow both ends to a quarter of a power unit.
    auto edge = [&](float inside, float outside) {
        while (std::fabs(inside - outside) > 0.25f) {
            const float mid = (inside + outside) / 2;
            (clean(mid) ? inside : outside) = mid;
        }
        return inside;
    };
    const float first = grid[bestStart], last = grid[bestStart + bestLen - 1];
    r.lo = bestStart > 0 ? edge(first, first - o.step) : first;
    r.hi = last + o.step <= 800.0f ? edge(last, last + o.step) : last;
    r.power = std::round((r.lo + r.hi) / 2);
    r.at = lab.Throw(row, r.power);
    r.weaker = lab.Throw(row, r.power * 0.8f);
    r.stronger = lab.Throw(row, r.power * 1.2f);
    r.found = Clean(r.at, r.distance);
    for (size_t i = 0; i < grid.size(); ++i)
        if (shots[i].goal)
            r.missMargin = std::min(
                {r.missMargin, std::fabs(grid[i] / r.power - 0.8f), std::fabs(grid[i] / r.power - 1.2f)});
    return r;
}

std::string Describe(const Shot& s) {
    if (!s.thrown) return "no throw";
    if (!s.goal) return std::string("miss") + (s.hitRim ? " (rim)" : "") + (s.hitBoard ? " (board)" : "");
    std::ostringstream out;
    out << "goal " << s.points << (s.hitRim ? " rim" : "") << (s.hitBoard ? " board" : "")
        << (s.beforeReset ? "" : " LATE");
    return out.str();
}

std::optional<std::string> WritePowers(const std::string& path, const std::vector<std::vector<float>>& powers) {
    std::ifstream in(path);
    if (!in) return "cannot read " + path;
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) return path + " is not a JSON array";
    for (size_t c = 0; c < powers.size() && c < doc.size(); ++c) {
        auto& rows = doc[c]["shootingPositions"];
        for (size_t i = 0; i < powers[c].size() && i < rows.size(); ++i)
            if (powers[c][i] > 0) rows[i]["power"] = static_cast<double>(powers[c][i]);
    }
    std::ofstream out(path, std::ios::trunc);
    if (!(out << doc.dump(1) << "\n")) return "cannot write " + path;
    return std::nullopt;
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--write") {
            o.write = true;
        } else if (a == "--tables") {
            const char* v = next();
            if (!v) return std::nullopt;
            o.tablesDir = v;
        } else if (a == "--court") {
            const char* v = next();
            if (!v) return std::nullopt;
            o.court = std::atoi(v);
        } else if (a == "--rival") {
            const char* v = next();
            if (!v || std::atof(v) <= 0) return std::nullopt;
            o.rivalSeconds = std::atof(v);
        } else if (a == "--sweep") {
            const char* x = next();
            const char* z = next();
            if (!x || !z) return std::nullopt;
            o.sweep = std::make_pair(std::atoi(x), std::atoi(z));
        } else if (a == "--seed") {
            const char* v = next();
            if (!v) return std::nullopt;
            o.seed = std::strtoull(v, nullptr, 10);
        } else if (a == "--step") {
            const char* v = next();
            if (!v || std::atof(v) <= 0) return std::nullopt;
            o.step = static_cast<float>(std::atof(v));
        } else if (a == "--screen") {
            const char* v = next();
            if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    auto options = Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: court_tuner [--tables DIR] [--court N] [--screen WxH] [--step S] [--write]\n"
                     "       court_tuner --sweep X Z [--court N] [--step S]\n"
                     "       court_tuner --rival SECONDS [--court N] [--seed S]\n");
        return 2;
    }
    const Options& o = *options;
    ShotLab lab;
    if (auto error = lab.Open(o)) {
        std::fprintf(stderr, "court_tuner: %s\n", error->c_str());
        return 1;
    }
    const auto& courts = lab.content().tables.courts;
    const auto& setups = lab.content().tables.courtSetups;
    if (o.sweep) {
        if (auto error = lab.OpenCourt(std::max(o.court, 0))) {
            std::fprintf(stderr, "court_tuner: %s\n", error->c_str());
            return 1;
        }
        const GameManager::BallPosition row{o.sweep->first, o.sweep->second, 0};
        for (float p = 60; p <= 800.0f + 1e-3f; p += o.step) {
            const Shot s = lab.Throw(row, p);
            std::printf("%6.1f  %-24s apex %4.2f", p, Describe(s).c_str(), s.apex);
            if (s.goal) std::printf("  goal %.3f s after the release", s.goalTime);
            std::printf("\n");
        }
        return 0;
    }
    if (o.rivalSeconds > 0) {
        for (size_t c = 0; c < setups.size(); ++c) {
            if (o.court >= 0 && static_cast<size_t>(o.court) != c) continue;
            if (auto error = lab.OpenCourt(static_cast<int>(c), PlayMode::Career)) {
                std::fprintf(stderr, "court_tuner: %s\n", error->c_str());
                return 1;
            }
            const auto run = lab.WatchRival(o.rivalSeconds);
            std::printf("court %zu %s: rival %d throws, %d goals (%.0f %%; %d off the board, %d off the rim), "
                        "%d points\n",
                        c, courts[c].SceneName.c_str(), run.throws, run.goals,
                        run.throws ? 100.0 * run.goals / run.throws : 0.0, run.boardGoals, run.rimGoals, run.points);
        }
        return 0;
    }
    std::vector<std::vector<float>> powers(setups.size());
    bool allOk = true;
    float minPower = 1e9f, maxPower = 0, maxTime = 0, minApex = 1e9f, maxApex = 0;
    for (size_t c = 0; c < setups.size(); ++c) {
        if (o.court >= 0 && static_cast<size_t>(o.court) != c) continue;
        if (auto error = lab.OpenCourt(static_cast<int>(c))) {
            std::fprintf(stderr, "court_tuner: %s\n", error->c_str());
            return 1;
        }
        std::printf("court %zu %s\n", c, courts[c].SceneName.c_str());
        std::printf("  row   x   z     d   clean from..to    power  flight  apex   0.8x            1.2x"
                    "           margin\n");
        for (size_t i = 0; i < setups[c].shootingPositions.size(); ++i) {
            const auto& p = setups[c].shootingPositions[i];
            const GameManager::BallPosition row{p.xPos, p.zPos, p.power};
            RowResult r = TuneRow(lab, row, o);
            if (!r.found) {
                std::printf("  %3zu %3d %3d %5.2f   no clean goal at any power\n", i, p.xPos, p.zPos, r.distance);
                allOk = false;
                powers[c].push_back(0);
                continue;
            }
            powers[c].push_back(r.power);
            allOk = allOk && r.ok();
            minPower = std::min(minPower, r.power);
            maxPower = std::max(maxPower, r.power);
            maxTime = std::max(maxTime, static_cast<float>(r.at.goalTime));
            minApex = std::min(minApex, r.at.apex);
            maxApex = std::max(maxApex, r.at.apex);
            std::printf("  %3zu %3d %3d %5.2f   %6.2f..%-6.2f  %5.0f   %5.3f  %4.2f   %-15s %-15s %4.0f %%%s\n", i,
                        p.xPos, p.zPos, r.distance, r.lo, r.hi, r.power, r.at.goalTime, r.at.apex,
                        Describe(r.weaker).c_str(), Describe(r.stronger).c_str(), r.missMargin * 100,
                        r.ok() ? "" : "  <-- FAILS");
        }
    }
    std::printf("powers %.0f..%.0f, flight to the goal at most %.3f s, apex %.2f..%.2f m\n", minPower, maxPower,
                maxTime, minApex, maxApex);
    if (o.write) {
        if (auto error = WritePowers(o.tablesDir + "/courts.json", powers)) {
            std::fprintf(stderr, "court_tuner: %s\n", error->c_str());
            return 1;
        }
        std::printf("wrote %s/courts.json\n", o.tablesDir.c_str());
    }
    return allOk ? 0 : 1;
}
