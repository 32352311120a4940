#include "core/Time.h"

namespace qv {

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::timeScale = 1;
double Time::time = 0;
double Time::unscaledTime = 0;
long long Time::frameCount = 0;
int Time::targetFrameRate = 60;

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    time = unscaledTime = 0;
    frameCount = 0;
    targetFrameRate = 60;
}

void Time::BeginFrame(float realDelta) {
    unscaledDeltaTime = realDelta;
    deltaTime = realDelta * timeScale;
    time += deltaTime;
    unscaledTime += realDelta;
    ++frameCount;
}

} // namespace qv
