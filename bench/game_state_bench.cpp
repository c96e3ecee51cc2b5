// The profile's JSON round trip (as every save and every load does it) and SaveUserData with the
// store's flush to disk, on a game started headless in a temporary data folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game_app.h"
#include "game_state/game_data.h"
#include "game_state/profile.h"

namespace {

// Starts from the parsed default profile, so any field not set below keeps its default; both
// benchmarks work on the result.
UserDataModel PlayedProfile() {
    engine::Log log;
    log.SetQuiet(true);
    UserDataModel p = *ReadProfile(kDefaultProfileJson, 13, log);
    p.OpenBalls = "0,3,7,10";
    p.Cash = 123456;
    p.Trophies = 420;
    p.freeGiftTimeStart = "12/31/2026 10:00:00";
    p.gifts = {GiftData(0, 1, 3), GiftData(1, 2, 1), GiftData(2, 3, 2), GiftData(0, 0, 0)};
    // The list keeps the length ReadProfile gave it; only the values change, to 0, 3, 6 and so on.
    for (size_t i = 0; i < p.cards.size(); ++i) p.cards[i] = static_cast<int32_t>(i * 3);
    return p;
}

void BM_ProfileRoundTrip(benchmark::State& state) {
    engine::Log log;
    log.SetQuiet(true);
    const UserDataModel profile = PlayedProfile();
    // The profile and the quiet log are made before the loop, so only the write and the read are
    // timed.
    for (auto _ : state) {
        std::string text = ProfileToJson(profile);
        auto back = ReadProfile(text, 13, log);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_ProfileRoundTrip);

void BM_SaveUserData(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "hoops-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on dir names the folder it created.
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    auto parsed = ParseArgs(0, nullptr);
    AppOptions options = std::get<AppOptions>(parsed);
    options.dataDir = dir;
    options.quietLog = true;
    auto created = GameApp::Create(options);
    if (!std::holds_alternative<std::unique_ptr<GameApp>>(created)) {
        state.SkipWithError(std::get<std::string>(created).c_str());
        return;
    }
    auto app = std::move(std::get<std::unique_ptr<GameApp>>(created));
    app->Start();
    GameData* gd = GameData::instance.get();
    // Set after Start, so start-up cannot overwrite it.
    gd->UserData = PlayedProfile();
    int32_t cash = 0;
    for (auto _ : state) {
        // Counts 1, 2, 3, so even the first save differs from the profile's 123456.
        gd->UserData.Cash = ++cash;  // a real change, so every save writes
        gd->SaveUserData();
    }
    // The app goes before its data folder, as its store lives there; gd must not be used after
    // this.
    app.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveUserData);

}  // namespace
