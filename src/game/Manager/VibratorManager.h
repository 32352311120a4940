#pragma once
#include "scene/Node.h"

class VibratorManager {
public:
    static void Vibrator(int milliseconds);
};
