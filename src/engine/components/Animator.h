#pragma once
// An animation state machine with one layer. Each state has a length in seconds and may name a
// float parameter that scales its playback speed; the current state's normalized time advances
// by (parameter value x overall speed) x frame time / length in every per-frame step, so a
// negative value plays it backward. Normalized time is NOT clamped: it goes above 1 when played
// forward past the end and below 0 when played backward past the start (the game watches for
// both); states do not loop or chain.
#include <limits>
#include <string>
#include <vector>

#include "assets/FieldNames.h"
#include "scene/Component.h"

namespace qv {

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;
    float length = 0; // seconds
    bool IsName(const std::string& n) const { return n == name; }
};

class Animator : public Component, public CheckedFields {
    QV_COMPONENT(Animator)
public:
    // Play's default: a state that is already current keeps its time; another state starts at 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    // --- authored ---
    float speed = 1; // overall speed, multiplies every state's
    // States as parallel lists; the first is the one the machine starts in.
    std::vector<std::string> stateNames;
    std::vector<float> stateLengths;               // seconds, > 0
    std::vector<std::string> stateSpeedParameters; // float parameter scaling the state; "" = 1
    // Parameters with their starting values (parallel lists).
    std::vector<std::string> floatNames;
    std::vector<float> floatValues;
    std::vector<std::string> boolNames;
    std::vector<int> boolValues; // 0 or 1

    // Makes the named state current; normalizedTime sets its time (kKeepTime: see above).
    // Only layer 0 exists (-1 means "the layer that has the state"); an unknown state or layer is
    // logged and changes nothing.
    void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
    // Setting a parameter that was not authored creates it; reading one gives 0 / false.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    const std::string& CurrentState() const; // empty when no state is authored
    float normalizedTime() const { return time_; }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

    void Update() override;
    void Fields(FieldVisitor& v) override;
    std::vector<std::string> CheckFields() const override;

private:
    int FindState(const std::string& name) const;
    float StateRate(int state) const; // normalized time per second at the current speeds
    int current_ = 0;
    float time_ = 0;
};

} // namespace qv
