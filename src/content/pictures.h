// Pictures generated in code: the repository holds no image files. Each picture is drawn from its name
// and index (the tables name them), so the same arguments always give the same pixels. Edges are
// anti-aliased from distances to the shapes, one sample per pixel, which keeps a whole launch's
// pictures within a couple of milliseconds.
//
// A returned texture may be shared with other callers (the interface shapes are made once per colour):
// never change its pixels.
#pragma once

#include <string>

#include "platform/image/picture.h"

// A ball's surface, wrapped on the "sphere" mesh: equirectangular, 256x128, opaque, mapped as the
// mesh maps it: texture coordinate (u, v), v = 0 on the top row, shows the ball in direction
// (cos(lat) sin(lon), sin(lat), -cos(lat) cos(lon)) with lon = 2 pi (u - 0.5) and lat = pi (0.5 - v),
// so u = 0.5 faces -z, u = 0.75 faces +x and the top row is the north pole (+y).
// ballId 0..12 picks one of the designs (the classic orange ball first); other ids get a design from
// the name.
engine::TexturePtr BallTexture(const std::string& name, int ballId);
// The same design as a flat icon for the interface: a shaded ball on a transparent square.
engine::SpritePtr BallPicture(const std::string& name, int ballId);
// A court's picture for the league cards: its place (park, downtown, harbour, beach, night city,
// arena) behind a court with a hoop. An id without a place of its own (the mystery court) gets a
// dark picture with a question mark.
engine::SpritePtr CourtPicture(const std::string& name, int courtId);
// A court's title banner, a ribbon in the court's colour; the title's text is drawn on top of it.
engine::SpritePtr TitlePicture(const std::string& name, int courtId);
// A player's avatar: a face with hair, on a coloured background, different for every index.
engine::SpritePtr AvatarPicture(const std::string& name, int index);
// A reward bag: 0 white, 1 green, 2 blue, 3 purple, 4 gold (other types are clamped into range).
engine::SpritePtr BagPicture(int type);

// Interface shapes.
//
// A rounded rectangle in `fill` with a soft darker border. A sliced image keeps kPanelCorner pixels
// at each edge unstretched; a simple one stretches the corners with the panel.
engine::SpritePtr PanelPicture(engine::Color fill);
inline constexpr int kPanelCorner = 16;
// A disc in `fill` with a smooth edge.
engine::SpritePtr CirclePicture(const std::string& name, engine::Color fill);
// A rounded button in `fill` with a light top edge and a darker bottom lip (kPanelCorner applies).
engine::SpritePtr ButtonPicture(engine::Color fill);
