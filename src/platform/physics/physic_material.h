// The surface of a collider: how much a contact bounces and how much it grips.
#pragma once

namespace engine {

// Both values combine as the average of the two surfaces in contact, so a ball of 0.8 on a floor of
// 0.4 bounces with 0.6. The physics reads them when a contact point is made, so changing a collider's
// material takes effect on its next contact (a ball that scored bounces harder from then on).
struct PhysicMaterial {
    float bounciness = 0.0f;  // 0 = no bounce, 1 = leaves as fast as it came; clamped to [0, 1]
    float friction = 0.6f;    // Coulomb friction coefficient; negative counts as 0
};

}  // namespace engine
