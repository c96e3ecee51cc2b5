// A frame-by-frame picture animation on a UI image: the pictures of `listSprite` in turn, one step
// every `maxFrame` + 1 frames (frames, not seconds: it runs at the speed the screen is drawn, paused
// game or not). After the last picture one further step passes with no change; then a looping
// animation starts again with picture 0, and one that does not loop stops on its last picture and
// shows `showAffterFinish`.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/image/picture.h"

namespace engine {
class Image;
}

class PlayListSprites : public engine::Component {
    HOOPS_COMPONENT(PlayListSprites)
public:
    // Scene data.
    std::vector<engine::SpritePtr> listSprite;
    int32_t maxFrame = 5;  // frames waited between two pictures
    bool isLoop = true;
    engine::ObjectRef showAffterFinish;  // may be empty

    // State.
    engine::Ref<engine::Image> targetImage;  // the image of this object, taken at the start
    int32_t frameIndex = 0;                  // index of the next picture
    int32_t tickCount = 0;                   // frames waited since the last step
    bool playing = true;

    // From picture 0 again.
    void ReStart();
    bool IsPlaying() const { return playing; }

    void Start() override;
    void Update() override;

private:
    void Show(int32_t index);
};
