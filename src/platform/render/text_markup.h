// The markup of a UI text, turned into runs of one style each. A pure function: the renderer lays the
// runs out and rasterises them; tests read them directly.
//
// Tags, when rich text is on:
//   <b>..</b>  <i>..</i>  <size=N>..</size> (N in layout units, like Text::fontSize)
//   <color=#RRGGBB>  <color=#RRGGBBAA>  <color=red> (a named colour) .. </color>
// Tags nest. A colour tag replaces the red, green and blue of the text and its own alpha is multiplied
// by the text's, so fading a text's colour fades its coloured words too.
//
// Whatever is not a well-formed, matched tag is text: an unknown tag (<u>, <material=1>), a tag with a
// bad value (<color=#12>, <size=big>), an opening tag never closed, a closing tag with no opening one
// or one that closes out of order. Such characters are drawn as written, so no text is ever lost.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct TextRunStyle {
    bool bold = false;
    bool italic = false;
    Color color = Color::black();
    float size = 14;  // layout units
    constexpr bool operator==(const TextRunStyle&) const = default;
};

struct TextRun {
    std::string text;  // UTF-8, "\n" included as written
    TextRunStyle style;
};

// Splits `source` into runs, each with the style in force there, starting from `base`. Adjacent runs
// of the same style are merged; empty runs are left out. With `rich` false the whole source is one
// run of the base style. `out` is cleared first; its capacity is reused.
void ParseRichText(std::string_view source, bool rich, const TextRunStyle& base, std::vector<TextRun>& out);
std::vector<TextRun> ParseRichText(std::string_view source, bool rich, const TextRunStyle& base);

// A named colour of the markup ("red", "lightblue", ...), or false when the name is not one.
bool NamedTextColor(std::string_view name, Color& out);

}  // namespace engine
