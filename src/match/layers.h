// Physics layers of the match. A waiting ball sits on kWaitingBallLayer, which balls pass through,
// until it is thrown: a new ball must not be knocked off its spot by a ball still in play.
#pragma once

constexpr int kBallLayer = 8;
constexpr int kWaitingBallLayer = 9;
