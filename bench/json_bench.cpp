// Write and read of a record shaped like the player profile the game saves and syncs: ten texts,
// thirteen counters, four gift slots of three ints and a list of thirteen ball levels; plus the
// parser's slow path (escaped texts) and a table read through Document.
//
//     json_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/json_document.h"
#include "platform/json/json_record.h"

namespace {

struct Slot {
    int32_t rarity = 0;
    int32_t league = 0;
    int32_t state = 0;
};

struct Profile {
    std::string id, name, email, country, language, device, version, token, createdAt, lastSeen;
    int32_t coins = 0, gems = 0, xp = 0, level = 0, league = 0, trophies = 0, wins = 0, losses = 0,
            streak = 0, bestStreak = 0, selectedBall = 0, selectedCourt = 0, tutorialStep = 0;
    std::vector<Slot> slots;
    std::vector<int32_t> balls;
};

}  // namespace

template <>
struct engine::json::Fields<Slot> {
    static constexpr auto list = std::make_tuple(Field("rarity", &Slot::rarity), Field("league", &Slot::league),
                                                 Field("state", &Slot::state));
};

template <>
struct engine::json::Fields<Profile> {
    static constexpr auto list = std::make_tuple(
        Field("id", &Profile::id), Field("name", &Profile::name), Field("email", &Profile::email),
        Field("country", &Profile::country), Field("language", &Profile::language),
        Field("device", &Profile::device), Field("version", &Profile::version), Field("token", &Profile::token),
        Field("createdAt", &Profile::createdAt), Field("lastSeen", &Profile::lastSeen),
        Field("coins", &Profile::coins), Field("gems", &Profile::gems), Field("xp", &Profile::xp),
        Field("level", &Profile::level), Field("league", &Profile::league), Field("trophies", &Profile::trophies),
        Field("wins", &Profile::wins), Field("losses", &Profile::losses), Field("streak", &Profile::streak),
        Field("bestStreak", &Profile::bestStreak), Field("selectedBall", &Profile::selectedBall),
        Field("selectedCourt", &Profile::selectedCourt), Field("tutorialStep", &Profile::tutorialStep),
        Field("slots", &Profile::slots), Field("balls", &Profile::balls));
};

namespace {

Profile SampleProfile() {
    Profile p;
    p.id = "5f2b9c1e-8a47-4d21-9b3e-7c6d5e4f3a21";
    p.name = "Player 4821";
    p.email = "player4821@example.com";
    p.country = "US";
    p.language = "en";
    p.device = "desktop-linux";
    p.version = "1.4.2";
    p.token = "0123456789abcdef0123456789abcdef";
    p.createdAt = "03/14/2024 09:26:53";
    p.lastSeen = "06/01/2024 18:02:11";
    p.coins = 125400;
    p.gems = 320;
    p.xp = 48211;
    p.level = 23;
    p.league = 4;
    p.trophies = 1830;
    p.wins = 412;
    p.losses = 377;
    p.streak = 3;
    p.bestStreak = 11;
    p.selectedBall = 7;
    p.selectedCourt = 2;
    p.tutorialStep = 9;
    p.slots = {{3, 4, 1}, {1, 2, 0}, {2, 4, 2}, {0, 0, 0}};
    p.balls = {1, 1, 2, 0, 3, 1, 0, 0, 5, 2, 1, 0, 4};
    return p;
}

void BM_ProfileWrite(benchmark::State& state) {
    const Profile profile = SampleProfile();
    for (auto _ : state) benchmark::DoNotOptimize(engine::json::Write(profile));
}
BENCHMARK(BM_ProfileWrite);

void BM_ProfileRead(benchmark::State& state) {
    const std::string text = engine::json::Write(SampleProfile());
    for (auto _ : state) {
        Profile back;
        benchmark::DoNotOptimize(engine::json::Read(text, back, engine::json::ReadMode::Strict));
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_ProfileRead);

// The figure that matters: a save (write) followed by a load (read) of the same profile.
void BM_ProfileRoundTrip(benchmark::State& state) {
    const Profile profile = SampleProfile();
    for (auto _ : state) {
        const std::string text = engine::json::Write(profile);
        Profile back;
        const engine::json::ReadResult result = engine::json::Read(text, back, engine::json::ReadMode::Strict);
        if (!result.ok || !result.issues.empty()) state.SkipWithError("round trip reported issues");
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(engine::json::Write(profile).size()));
}
BENCHMARK(BM_ProfileRoundTrip);

// The same profile with texts that need escapes (quotes, a newline, non-ASCII as \u escapes and a
// surrogate pair), as a server that escapes everything may send it: the parser's slow path.
void BM_ProfileReadEscaped(benchmark::State& state) {
    std::string text = engine::json::Write(SampleProfile());
    const std::string plain = "\"name\":\"Player 4821\"";
    text.replace(text.find(plain), plain.size(), R"("name":"Pl\u00e4yer \"48\"\n21 \ud83c\udfc0")");
    for (auto _ : state) {
        Profile back;
        benchmark::DoNotOptimize(engine::json::Read(text, back, engine::json::ReadMode::Strict));
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_ProfileReadEscaped);

// A configured table of 64 profile-sized rows read through Document, as the content loaders do.
void BM_TableParse(benchmark::State& state) {
    std::string text = "[";
    for (int i = 0; i < 64; ++i) text += (i > 0 ? "," : "") + engine::json::Write(SampleProfile());
    text += "]";
    for (auto _ : state) {
        std::string error;
        auto doc = engine::json::Document::Parse(text, &error);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TableParse);

}  // namespace
