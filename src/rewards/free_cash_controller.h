// FreeCashController: the menu's free-cash bar, and the receiver of every watched rewarded video.
//
// For now only the receiving end exists: the ad service calls CollectVideoBonus on the last bar that
// started, and the call writes its log line and counts itself. The payment itself (video cash, or four
// times the daily cash for the daily-cash panel's video), the bar's buttons and the daily-cash panel
// are built with the free-cash panels.
#pragma once

#include "platform/core/engine.h"

class FreeCashController : public engine::Component {
    HOOPS_COMPONENT(FreeCashController)
public:
    // The last bar that started; the ad service's video grant reaches the bar through it.
    static engine::Ref<FreeCashController> instance;

    // Pays a watched rewarded video (for now: the log line "CollectVideoBonus" and the count).
    void CollectVideoBonus();
    int videoBonusCalls() const { return videoBonusCalls_; }

    void Start() override;

private:
    int videoBonusCalls_ = 0;
};
