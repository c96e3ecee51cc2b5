/*
 * Hides the panel first, then calls GoHome only in a court with a live GameManager.
 */
#include "game_state/internet_error.h"

#include "match/game_manager.h"
#include "platform/core/game_object.h"

void InternetError::ButClose() {
    if (gameObject()) gameObject()->SetActive(false);
    if (isInGame && GameManager::instance) GameManager::instance->GoHome();
}
