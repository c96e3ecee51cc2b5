// The configured tables: balls, courts and fake players, read from data/ and checked against the rules
// the game relies on. Pictures are named in the files and generated in code.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "game_state/records.h"

// What a court scene needs beyond its table row: its music and its shooting positions.
struct CourtSetup {
    int32_t music = 1;  // MusicTrack: 1 the city, 2 the beach
    struct Position {
        int32_t xPos = 0;
        int32_t zPos = 0;
        float power = 0;
    };
    std::vector<Position> shootingPositions;
};

struct GameTables {
    std::vector<game_records::Ball> balls;
    std::vector<game_records::Scenes> courts;
    std::vector<CourtSetup> courtSetups;  // one per court row
    std::vector<FakePlayer> fakePlayers;
};

// The tables, or one message naming the file, the row and the field at fault.
std::variant<GameTables, std::string> LoadTables(const std::string& dataDir);

// Each loader on a text already in memory (`source` names it in messages).
std::variant<std::vector<game_records::Ball>, std::string> ParseBalls(std::string_view text, const std::string& source);
std::variant<std::vector<game_records::Scenes>, std::string> ParseCourts(std::string_view text, const std::string& source,
                                                                        std::vector<CourtSetup>* setups = nullptr);
// A court needs this many shooting positions: the tutorial uses rows 3 and 9.
constexpr size_t kMinShootingPositions = 10;
std::variant<std::vector<FakePlayer>, std::string> ParseFakePlayers(std::string_view text, const std::string& source);

constexpr int kBallCount = 13;
