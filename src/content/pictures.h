// Pictures generated in code: the repository holds no image files. Each picture is drawn from its name
// and index (the tables name them), so the same arguments always give the same pixels. Edges are
// anti-aliased from distances to the shapes. A launch asks for about a million pixels: they are drawn
// on a few painter threads, families at a time (the first ball asked for draws all thirteen, the
// first court all the table's courts), and shaded in full only near edges.
//
// A returned texture may be shared with other callers (the interface shapes are made once per colour,
// and the first caller of a family's picture gets the drawn texture itself): never change its pixels.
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
// The same design as a flat icon for the interface: a shaded ball on a transparent square (96x96).
engine::SpritePtr BallPicture(const std::string& name, int ballId);
// A court's picture for the league cards (160x100, opaque): its place (yard, park, downtown, harbour,
// beach, bay at sunset, night city, arena for courts 0..7) behind a court with a hoop. Id 99 (or a
// negative one) is the mystery court, dark with a question mark; other ids get a place from the name.
engine::SpritePtr CourtPicture(const std::string& name, int courtId);
// A court's title banner (160x40), a ribbon in the court's colour; the title's text goes on top.
engine::SpritePtr TitlePicture(const std::string& name, int courtId);
// A player's avatar (80x80, opaque): a face with hair, on a coloured background, different for every
// index.
engine::SpritePtr AvatarPicture(const std::string& name, int index);
// A reward bag (96x96): a tied sack, 0 white, 1 green, 2 blue, 3 purple, 4 gold (other types are
// clamped into range).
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
