// The configured tables: balls, courts and fake players, read from data/ and checked against the rules
// the game relies on. Pictures are named in the files and generated in code.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "game_state/records.h"

struct GameTables {
    std::vector<game_records::Ball> balls;
    std::vector<game_records::Scenes> courts;
    std::vector<FakePlayer> fakePlayers;
};

// The tables, or one message naming the file, the row and the field at fault.
std::variant<GameTables, std::string> LoadTables(const std::string& dataDir);

// Each loader on a text already in memory (`source` names it in messages).
std::variant<std::vector<game_records::Ball>, std::string> ParseBalls(std::string_view text, const std::string& source);
std::variant<std::vector<game_records::Scenes>, std::string> ParseCourts(std::string_view text, const std::string& source);
std::variant<std::vector<FakePlayer>, std::string> ParseFakePlayers(std::string_view text, const std::string& source);

constexpr int kBallCount = 13;
