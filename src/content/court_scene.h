// The court scenes and the templates of the two balls.
#pragma once

#include <vector>

#include "game_state/audio_manager.h"
#include "match/game_manager.h"
#include "match/layers.h"
#include "platform/core/engine.h"

// The physical set-up of every court: what the throw's reach follows from.
//
// A straight swipe pushes the ball up with 800 N for one 0.02 s step, so every throw leaves at
// 16 / ballMass m/s upward whatever its power; only the forward speed grows with the power P (in the
// power bar's units) and the distance d: 0.02 (4 d + P / 16) d / ballMass. Hence:
// - ballMass and gravity set the arc, the same for every row: 13.1 m/s up under 20 m/s^2 tops out at
//   5.27 m, 2.2 m above the rim, and drops into the basket 1.15 s after the release, well within
//   resetPlayerTime, so a goal is scored with its own shot's distance. Under Earth's gravity the same
//   arc would take 1.6 s; a lower arc would need powers past the end of the bar for the near rows.
// - along that arc the power that reaches the rim falls by 64 per metre: about 676 at 3 m and 292 at
//   9 m, all on the bar. tools/court_tuner finds each row's power by throwing in the real game.
// - a swipe 20 % off lands 0.45 to 0.7 m short or long. Short clears the front of the rim; long would
//   be banked back in by a board at the usual 0.38 m, so the board stands further back (boardGap)
//   and is dull: the long throw clears the back of the rim or drops onto it and out.
struct CourtTuning {
    engine::Vec3 basket{0, 3.05f, 0};  // centre of the rim
    float rimRadius = 0.25f;  // a touch wider than a real rim: a clean goal of a far row needs P within 2 %
    float rimTube = 0.02f;
    int rimPieces = 20;
    float rimBounciness = 0.5f;
    float boardBounciness = 0.3f;
    float boardGap = 0.6f;  // from the rim's centre to the board's face
    float floorBounciness = 0.7f;
    float gravity = 20.0f;  // m/s^2 downward
    float ballRadius = 0.12f;
    float ballMass = 1.22f;
    float ballDrag = 0.0f;  // none: every row's flight stays on the same arc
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
