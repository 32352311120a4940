#pragma once
// The game's vibration hook. Desktops have nothing to vibrate: a request is only noted in the
// debug log.
class VibratorManager {
public:
    static void Vibrator(int milliseconds); // a pulse of that length
};
