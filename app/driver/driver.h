// The automation driver: runs the real game headless and steers it from a script (see docs/driver.md).
#pragma once

#include "game_app.h"

// Reads the script of options.script ("-" for standard input), starts the game as a player's launch
// does, runs the script, and returns the process's exit status: 0 when the script ran to its end (or
// quit) with every expect met, 1 at the first failed command or expect (after a "FAIL line N: ..." line
// on stderr) or when the game cannot start, 2 when the script cannot be read or has a bad command.
int RunDriver(const AppOptions& options);
