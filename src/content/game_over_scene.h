// The results scene, "GameOverScene": the court, both players with their scores, the winner label
// and effect, the prize, the trophy change, the bag drawn for the match, the three buttons, and the
// GameOverController that runs it.
#pragma once

#include "platform/core/engine.h"

void BuildGameOverScene(engine::Engine& e);
