#include "platform/cloth/cloth_system.h"

#include <algorithm>

#include "platform/cloth/cloth.h"
#include "platform/core/engine.h"

namespace engine {

ClothSystem::ClothSystem(Engine& engine) : engine_(engine) {
    std::weak_ptr<int> weak = life_;
    engine.AddHook(FramePhase::FixedStep, [weak, this] {
        // A replaced or destroyed system leaves its hook behind; the weak pointer turns it off.
        if (weak.expired()) return;
        StepAll(static_cast<float>(engine_.time().deltaTime));
    });
}

ClothSystem::~ClothSystem() = default;

ClothSystem& ClothSystem::Of(Engine& engine) {
    if (auto* existing = engine.Get<ClothSystem>()) return *existing;
    return *engine.Provide(std::make_unique<ClothSystem>(engine));
}

void ClothSystem::Add(Cloth* cloth) {
    if (!cloth || !cloth->alive()) return;
    for (const Ref<Cloth>& c : cloths_)
        if (c.get() == cloth) return;
    cloths_.emplace_back(cloth);
}

void ClothSystem::StepAll(float dt) {
    std::erase_if(cloths_, [](const Ref<Cloth>& c) { return !c; });
    // Index loop over a count taken first: a cloth added during the pass waits for the next step.
    const size_t n = cloths_.size();
    for (size_t i = 0; i < n; ++i) {
        Cloth* c = cloths_[i].get();
        if (!c || !c->isActiveAndEnabled()) continue;
        engine_.Guard("cloth step", [c, dt] { c->Step(dt); });
    }
}

}  // namespace engine
