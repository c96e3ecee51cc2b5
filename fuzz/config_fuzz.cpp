// The settings file and the three tables: any bytes give a value or one message, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/config.h"
#include "content/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto config = ParseConfig(text, "config.json");
    if (auto* e = std::get_if<std::string>(&config); e && e->empty()) std::abort();
    auto balls = ParseBalls(text, "balls.json");
    if (auto* b = std::get_if<std::vector<game_records::Ball>>(&balls); b && b->size() != kBallCount) std::abort();
    auto courts = ParseCourts(text, "courts.json");
    if (auto* c = std::get_if<std::vector<game_records::Scenes>>(&courts))
        for (size_t i = 0; i < c->size(); ++i)
            if ((*c)[i].SceneId != static_cast<int32_t>(i)) std::abort();
    (void)ParseFakePlayers(text, "fake_players.json");
    return 0;
}
