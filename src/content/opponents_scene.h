// The rival search scene, "OpponentsScene": the court, the two players' panels with the searching
// strip over the rival's place, the prize panel, and the OpponentManager that runs it.
#pragma once

#include "platform/core/engine.h"

void BuildOpponentsScene(engine::Engine& e);
