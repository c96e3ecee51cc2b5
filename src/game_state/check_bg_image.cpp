/*
 * Compares the canvas screen's width and height once, in Awake, and does nothing on an object
 * without an Image.
 */
#include "game_state/check_bg_image.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

void CheckBGImage::Awake() {
    auto* image = GetComponent<engine::Image>();
    if (!image) return;
    const engine::Vec2 screen = engine::Canvas::ScreenSize(engine());
    image->sprite = screen.x < screen.y ? imagePortrait : imageLandscape;
}
