/*
 * Keeps one process-wide flag, cleared both by a failed initialisation and by a reset, so readers
 * cannot tell those two apart.
 */
#include "state/globalAdsStatus.h"

namespace sb {

bool globalAdsStatus::GetAdApp_Status() {
    return isAdAppID_Initialized;
}

void globalAdsStatus::Set_AdApp_Initialized() {
    isAdAppID_Initialized = true;
}

void globalAdsStatus::Set_AdApp_UNInitialized() {
    isAdAppID_Initialized = false;
}

void globalAdsStatus::Set_AdApp_InitFail() {
    isAdAppID_Initialized = false;
}

}  // namespace sb
