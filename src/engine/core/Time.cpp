/*
 * Forwards to the frame clock of whichever engine is current; BeginFrame has to run before a
 * frame's readers to give them fresh values.
 */
#include "core/Time.h"

#include "context/Engine.h"

namespace qv {

namespace {
FrameClock& Clock() { return Engine::Current().time; }
} // namespace

float Time::deltaTime() { return Clock().deltaTime; }
float Time::unscaledDeltaTime() { return Clock().unscaledDeltaTime; }
float Time::timeScale() { return Clock().timeScale; }
double Time::time() { return Clock().time; }
double Time::unscaledTime() { return Clock().unscaledTime; }
long long Time::frameCount() { return Clock().frameCount; }
int Time::targetFrameRate() { return Clock().targetFrameRate; }

void Time::SetTimeScale(float scale) { Clock().timeScale = scale; }
void Time::SetTargetFrameRate(int fps) { Clock().targetFrameRate = fps; }

// The time scale and target frame rate go back to their defaults too.
void Time::Reset() { Clock() = FrameClock{}; }

void Time::BeginFrame(float realDelta) {
    FrameClock& c = Clock();
    c.unscaledDeltaTime = realDelta;
    // Uses the scale as it stands now: a later SetTimeScale shows in deltaTime from the next
    // frame.
    c.deltaTime = realDelta * c.timeScale;
    c.time += c.deltaTime;
    c.unscaledTime += realDelta;
    ++c.frameCount;
}

} // namespace qv
