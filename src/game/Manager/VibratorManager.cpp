#include "Manager/VibratorManager.h"

#include "core/Log.h"

void VibratorManager::Vibrator(int /*milliseconds*/) { }
