/*
 * Without a mediation SDK in the engine, the notice is dropped.
 */
#include "services/iron_app_pause.h"

#include "platform/sdk/ads_mediation_sdk.h"

void IronAppPause::OnApplicationPause(bool paused) {
    if (auto* sdk = engine().Get<engine::MediationAdsSdk>()) sdk->OnApplicationPause(paused);
}
