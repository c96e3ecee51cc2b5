/*
 * Steps an Image through listSprite from Update; a run that doesn't loop ends by activating
 * showAffterFinish. Start finds the Image before ReStart, which needs it to show the first
 * picture.
 */
#include "game_state/play_list_sprites.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"

void PlayListSprites::Start() {
    targetImage = GetComponent<engine::Image>();
    if (showAffterFinish) showAffterFinish->SetActive(false);
    ReStart();
}

void PlayListSprites::ReStart() {
    playing = true;
    frameIndex = 0;
    tickCount = 0;
    Show(0);
}

void PlayListSprites::Update() {
    if (!playing) return;
    // With maxFrame 2, two updates count and the third acts, so a step takes maxFrame + 1 updates.
    if (tickCount < maxFrame) {
        ++tickCount;
        return;
    }
    if (frameIndex < static_cast<int32_t>(listSprite.size())) {
        Show(frameIndex);
        ++frameIndex;
    } else {
        frameIndex = 0;
        if (!isLoop) {
            playing = false;
            if (showAffterFinish) showAffterFinish->SetActive(true);
        }
    }
    tickCount = 0;
}

void PlayListSprites::Show(int32_t index) {
    // An empty list or a missing image leaves the picture as it is.
    if (!targetImage || index < 0 || index >= static_cast<int32_t>(listSprite.size())) return;
    targetImage->sprite = listSprite[static_cast<size_t>(index)];
}
