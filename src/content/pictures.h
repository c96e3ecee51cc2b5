// Pictures generated in code: the repository holds no image files. Each picture is drawn from its name
// (the tables name them), so the same name always gives the same picture.
#pragma once

#include <string>

#include "platform/image/picture.h"

engine::TexturePtr BallTexture(const std::string& name, int ballId);
engine::SpritePtr BallPicture(const std::string& name, int ballId);
engine::SpritePtr CourtPicture(const std::string& name, int courtId);
engine::SpritePtr TitlePicture(const std::string& name, int courtId);
engine::SpritePtr AvatarPicture(const std::string& name, int index);
// Interface shapes.
engine::SpritePtr PanelPicture(engine::Color fill);
engine::SpritePtr CirclePicture(const std::string& name, engine::Color fill);
