// The renderer on a real match frame: the game started headless at 720x1280 on a temporary data
// folder, a returning player sent to a court in a mode with a rival, and every iteration draws the
// frame (the 3D court, then the interface) on an offscreen context of llvmpipe and waits for it with
// glFinish. Between iterations the game runs a frame outside the timing, so the rival throws, the net
// swings and the effects play as in a match.
//
// The argument is the court's row; /4 is a beach, /7 the arena. BM_CourtFrame times the drawing
// alone, BM_MatchFrame the whole frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game_app.h"
#include "game_state/game_data.h"
#include "platform/core/log.h"
#include "platform/render/render_service.h"
#include "platform/store/key_value_store.h"
#include "platform/window/offscreen_gl.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;

class CourtGame {
public:
    // An empty message when the game stands at the court, else what went wrong.
    std::string Open(int row) {
        dir_ = (std::filesystem::temp_directory_path() / "hoops-render-bench-XXXXXX").string();
        if (!mkdtemp(dir_.data())) return "no temporary folder";
        auto parsed = ParseArgs(0, nullptr);
        AppOptions options = std::get<AppOptions>(parsed);
        options.dataDir = dir_;
        options.quietLog = true;
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        {
            // A returning player, so the start-up leads to the menu rather than the tutorial.
            engine::Log log;
            log.SetQuiet(true);
            auto store = engine::KeyValueStore::Open(dir_, log);
            if (!store) return "no store";
            store->SetString("userDataLocal",
                             R"({"UserName":"Bench","UserFBID":"0","UserBall":3,"OpenBalls":"0,3","Cash":1000,"Tutorial":1})");
            store->Save();
        }
        auto created = GameApp::Create(options);
        if (auto* error = std::get_if<std::string>(&created)) return *error;
        app_ = std::move(std::get<std::unique_ptr<GameApp>>(created));
        app_->Start();
        for (int i = 0; i < 600 && app_->engine().activeScene() != "MenuScene"; ++i) app_->Frame();
        GameData* gd = GameData::instance.get();
        if (!gd || row < 0 || row >= static_cast<int>(gd->ScenesList.size())) return "no such court";
        gd->GameMode = PlayMode::Race;
        gd->SelectedScene = row;
        app_->engine().LoadScene(gd->ScenesList[static_cast<size_t>(row)].SceneName);
        // Into the match: the court is built, the countdown runs and the rival starts throwing.
        for (int i = 0; i < 240; ++i) app_->Frame();

        auto made = engine::OffscreenGl::Create(kWidth, kHeight);
        if (auto* error = std::get_if<std::string>(&made)) return *error;
        gl_ = std::move(std::get<std::unique_ptr<engine::OffscreenGl>>(made));
        renderer_ = engine::RenderService::Create(app_->engine().log());
        if (!renderer_) return "no renderer on this context";
        // The first frames compile the shaders and upload the meshes and textures.
        for (int i = 0; i < 3; ++i) Draw();
        return {};
    }

    ~CourtGame() {
        renderer_.reset();
        gl_.reset();
        app_.reset();
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }

    void Draw() {
        renderer_->DrawFrame(app_->engine(), kWidth, kHeight);
        glFinish();
    }
    void Step() { app_->Frame(); }
    const engine::FrameStats& stats() const { return renderer_->stats(); }

private:
    std::string dir_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<engine::OffscreenGl> gl_;
    std::unique_ptr<engine::RenderService> renderer_;
};

// The court's frame; with `wholeFrame` the game's frame (input, physics with the net, the rival, the
// updates, the tweens) is timed too, as a window runs it, else only the drawing.
void RunCourtFrames(benchmark::State& state, bool wholeFrame) {
    CourtGame game;
    const std::string error = game.Open(static_cast<int>(state.range(0)));
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!wholeFrame) state.PauseTiming();
        game.Step();
        if (!wholeFrame) state.ResumeTiming();
        game.Draw();
    }
    state.counters["draw_calls"] = game.stats().drawCalls;
}

void BM_CourtFrame(benchmark::State& state) { RunCourtFrames(state, false); }
void BM_MatchFrame(benchmark::State& state) { RunCourtFrames(state, true); }
BENCHMARK(BM_CourtFrame)->Arg(1)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MatchFrame)->Arg(1)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
