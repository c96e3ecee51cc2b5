// Everything the scenes are built from: the settings, the tables, the generated sound clips. Loaded
// once at start; the scene builders read it.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "content/audio_clips.h"
#include "content/config.h"
#include "content/tables.h"
#include "platform/core/engine.h"

struct GameContent {
    GameConfig config;
    GameTables tables;
    std::shared_ptr<const GameClips> clips;
};

// Loads the settings file and the tables of `dataDir`; one message naming the file and the fault.
std::variant<GameContent, std::string> LoadGameContent(const std::string& configPath, const std::string& dataDir);

// Registers every scene of the game. `content` must outlive the engine's scene loads.
void RegisterScenes(engine::Engine& engine, const GameContent& content);

// The scene every launch starts with.
constexpr const char* kFirstScene = "PreloaderScene";
