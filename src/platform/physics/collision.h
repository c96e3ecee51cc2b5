// What a contact-enter callback receives. The physics service (Bullet) fills it after each step.
#pragma once

#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {

class GameObject;
class Collider;

struct Collision {
    Ref<GameObject> other;      // the object of the collider that was touched
    std::string otherTag;       // its tag, as the game tests it ("Floor", "Rim", ...)
    Vec3 relativeVelocity;      // velocity of the other body relative to this one
    Vec3 point;                 // first contact point, world space
};

}  // namespace engine
