/*
 * Asks the Device service for the frame rate once; without that service nothing happens.
 */
#include "game_state/frame_rate_adjuster.h"

#include "platform/core/engine.h"
#include "platform/device/device.h"

void FrameRateAdjuster::Awake() {
    if (auto* device = engine().Get<engine::Device>()) device->SetTargetFrameRate(kTargetFrameRate);
}
