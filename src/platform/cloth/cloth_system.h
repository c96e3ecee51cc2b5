// Steps every active cloth on each fixed step of the engine.
//
// The step runs in a FramePhase::FixedStep hook, after the components' FixedUpdate calls and after the
// hooks added before it. The physics service adds its own hook when it is provided, at start-up, so a
// ClothSystem provided later (the first Cloth provides one on demand) steps the nets after the bodies
// have moved: the net sees where the balls are at the end of this step, not of the last one.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/handle.h"

namespace engine {

class Cloth;
class Engine;

class ClothSystem {
public:
    explicit ClothSystem(Engine& engine);
    ~ClothSystem();
    ClothSystem(const ClothSystem&) = delete;
    ClothSystem& operator=(const ClothSystem&) = delete;

    // The engine's cloth system, provided on first use.
    static ClothSystem& Of(Engine& engine);

    // Adds a cloth to the stepped ones (once; adding it again does nothing). Dead cloths drop out by
    // themselves; inactive or disabled ones are skipped.
    void Add(Cloth* cloth);
    // Steps every active, enabled cloth by dt, in the order they were added.
    void StepAll(float dt);
    size_t clothCount() const { return cloths_.size(); }

private:
    Engine& engine_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // the hook holds it weakly
    std::vector<Ref<Cloth>> cloths_;
};

}  // namespace engine
