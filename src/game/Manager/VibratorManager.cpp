/*
 * Turns a vibration request into one debug log line, nothing more.
 */
#include "Manager/VibratorManager.h"

#include <string>

#include "core/Log.h"

void VibratorManager::Vibrator(int milliseconds) { qv::LogDebug("vibrate " + std::to_string(milliseconds) + " ms"); }
