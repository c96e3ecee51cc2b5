// The court scenes and the templates of the two balls.
#pragma once

#include <vector>

#include "game_state/audio_manager.h"
#include "match/game_manager.h"
#include "match/layers.h"
#include "platform/core/engine.h"

// The physical set-up of every court: what the throw's reach follows from.
struct CourtTuning {
    engine::Vec3 basket{0, 3.05f, 0};  // centre of the rim
    float rimRadius = 0.23f;
    float rimTube = 0.02f;
    int rimPieces = 20;
    float rimBounciness = 0.5f;
    float boardBounciness = 0.6f;
    float floorBounciness = 0.7f;
    float gravity = 9.81f;  // m/s^2 downward
    float ballRadius = 0.12f;
    float ballMass = 1.2f;
    float ballDrag = 0.0f;
    float aimHeight = 1.0f;  // height of the match manager: the point the waiting ball faces
    float resetPlayerTime = 1.5f;
    float cameraHeight = 2.2f;
    float cameraBack = 3.0f;
};


struct CourtDefinition {
    CourtTuning tuning;
    MusicTrack music = MusicTrack::GameMusicCity;
    std::vector<GameManager::BallPosition> shootingPositions;
    bool tutorial = false;  // the court carries a TutorialManager
};

engine::Prefab BallPrefab(const CourtTuning& tuning);
engine::Prefab RivalBallPrefab(const CourtTuning& tuning);
void BuildCourt(engine::Engine& e, const CourtDefinition& court);
