// A text label on the UI. Headless nothing is drawn; `text` is what the driver's `expect text` reads,
// markup tags and all.
//
// raycastTarget defaults to false for a Text, unlike an Image: a label on a button or over a panel
// should let the pointer through to what it decorates, and a label that must take the pointer says
// so. (Toolkits that default it to true make every label a silent blocker.)
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Component {
    HOOPS_COMPONENT(Text)
public:
    std::string text;
    Color color = Color::black();
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Markup such as <b>, <color=#ff0000> and <size=20> is interpreted (true) or shown as written.
    bool richText = true;
    bool raycastTarget = false;
};

}  // namespace engine
