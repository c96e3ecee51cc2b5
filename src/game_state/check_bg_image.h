// Picks the background picture that suits the screen's shape when its image is created: the
// portrait picture on a screen narrower than it is high, the landscape one otherwise (a square
// screen counts as landscape). Later turns of the screen do not change it.
#pragma once

#include "platform/core/component.h"
#include "platform/image/picture.h"

class CheckBGImage : public engine::Component {
    HOOPS_COMPONENT(CheckBGImage)
public:
    engine::SpritePtr imageLandscape;
    engine::SpritePtr imagePortrait;

    void Awake() override;
};
