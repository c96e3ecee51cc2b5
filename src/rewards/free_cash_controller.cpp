/*
 * Records the bar that started last and logs and counts each video bonus call.
 */
#include "rewards/free_cash_controller.h"

engine::Ref<FreeCashController> FreeCashController::instance;

void FreeCashController::Start() { instance = this; }

void FreeCashController::CollectVideoBonus() {
    engine().log().Write("CollectVideoBonus");
    ++videoBonusCalls_;
}
