// The offscreen context and the renderer service on it: a frame of an empty engine clears to the
// main camera's background, and the pixels read back top row first.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "platform/window/offscreen_gl.h"

namespace {

TEST(OffscreenRender, AnEmptySceneClearsToTheCameraBackground) {
    auto made = engine::OffscreenGl::Create(64, 32);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<engine::OffscreenGl>>(made)) << std::get<std::string>(made);
    auto gl = std::move(std::get<std::unique_ptr<engine::OffscreenGl>>(made));
    engine::Engine e;
    engine::GameObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>()->backgroundColor = {1, 0, 0, 1};
    auto renderer = engine::RenderService::Create(e.log());
    ASSERT_TRUE(renderer);
    renderer->DrawFrame(e, gl->width(), gl->height());
    const auto pixels = renderer->ReadPixels(gl->width(), gl->height());
    ASSERT_EQ(pixels.size(), 64u * 32u * 4u);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[3], 255);
}

}  // namespace
