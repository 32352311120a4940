#pragma once
// Frame time of the current engine (context/Engine.h). The frame loop sets it; everything that
// moves reads the scaled value.
namespace qv {

struct Time {
    static float deltaTime();         // scaled frame time: real frame time x timeScale
    static float unscaledDeltaTime(); // real frame time
    static float timeScale();         // 0 freezes play (the pause panel uses it)
    static double time();             // scaled seconds since the scene began
    static double unscaledTime();
    static long long frameCount();
    static int targetFrameRate();
    static constexpr float fixedDeltaTime = 0.02f;

    static void SetTimeScale(float scale);
    static void SetTargetFrameRate(int fps);
    static void Reset();
    static void BeginFrame(float realDelta); // sets deltaTime from the real frame time and the scale
};

} // namespace qv
