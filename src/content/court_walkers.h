// The people and vehicles around a court: people standing, walking and running behind and beside
// it, and traffic on a road loop behind it, all well clear of the shooting positions, the ball's
// flight and the hoop. They carry no colliders, so nothing on the court can touch them.
#pragma once

#include "content/court_scene.h"
#include "platform/core/engine.h"

namespace content {

// Adds the dressing of the court being built under a root object "Walkers". Courts differ by their
// music (a city street or a beach front) and by their scene name (which side the crowd stands on).
// A court without a road behind it (an indoor arena) gets the people but no traffic.
void AddCourtWalkers(engine::Engine& e, const CourtDefinition& court, bool traffic = true);

}  // namespace content
