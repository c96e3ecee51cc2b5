// A connection-error panel with a close button. The scene shows it; closing it hides it and, when
// the panel sits in a court (`isInGame`), leaves the match for the menu.
#pragma once

#include "platform/core/component.h"

class InternetError : public engine::Component {
    HOOPS_COMPONENT(InternetError)
public:
    bool isInGame = false;

    // The close button's handler.
    void ButClose();
};
