/*
 * Keeps one current state and its normalized time, and moves that time on each Update by the rate
 * StateRate works out from the state's length, its optional float parameter and the overall speed.
 * Play switches states, while SetFloat and SetBool change parameters, so a new value of a speed
 * parameter takes effect at the next Update. States and parameters are parallel lists that may
 * differ in length when authored: lookups check bounds, and CheckFields reports the mismatches.
 */
#include "components/Animator.h"

#include <algorithm>
#include <set>

#include "core/Log.h"
#include "core/Time.h"
#include "scene/Node.h"

namespace qv {

QV_REGISTER_COMPONENT(Animator);

namespace {
template <class V>
int IndexOf(const std::vector<std::string>& names, const std::string& name, const std::vector<V>& values) {
    // A name counts only if it has a value at the same index, so callers may index values with the
    // result.
    for (size_t i = 0; i < names.size() && i < values.size(); ++i)
        if (names[i] == name) return int(i);
    return -1;
}
} // namespace

int Animator::FindState(const std::string& name) const {
    for (size_t i = 0; i < stateNames.size(); ++i)
        if (stateNames[i] == name) return int(i);
    return -1;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    const std::string where = node() ? node()->name : std::string("?");
    if (layer != -1 && layer != 0) {
        LogWarning("Animator on " + where + ": no layer " + std::to_string(layer));
        return;
    }
    int s = FindState(state);
    if (s < 0) {
        LogWarning("Animator on " + where + ": no state '" + state + "'");
        return;
    }
    // kKeepTime is minus infinity, which compares equal to itself, so an exact test works and
    // every finite time, negative ones included, can be requested.
    if (normalizedTime == kKeepTime) {
        // Must run before current_ is overwritten, as it compares against the old state.
        if (s != current_) time_ = 0;
    } else {
        time_ = normalizedTime;
    }
    current_ = s;
}

void Animator::SetFloat(const std::string& name, float value) {
    int i = IndexOf(floatNames, name, floatValues);
    if (i < 0) {
        // Lines the lists up before appending. With names {a, b} and values {1}, setting b finds
        // no pair; names is cut to {a}, then b and its value are added together at index 1.
        floatNames.resize(floatValues.size());
        floatNames.push_back(name);
        floatValues.push_back(value);
    } else {
        floatValues[size_t(i)] = value;
    }
}

float Animator::GetFloat(const std::string& name) const {
    int i = IndexOf(floatNames, name, floatValues);
    return i < 0 ? 0.0f : floatValues[size_t(i)];
}

void Animator::SetBool(const std::string& name, bool value) {
    int i = IndexOf(boolNames, name, boolValues);
    if (i < 0) {
        boolNames.resize(boolValues.size());
        boolNames.push_back(name);
        boolValues.push_back(value ? 1 : 0);
    } else {
        boolValues[size_t(i)] = value ? 1 : 0;
    }
}

bool Animator::GetBool(const std::string& name) const {
    int i = IndexOf(boolNames, name, boolValues);
    return i >= 0 && boolValues[size_t(i)] != 0;
}

const std::string& Animator::CurrentState() const {
    // A reference is returned, so the empty name has to outlive the call.
    static const std::string none;
    return size_t(current_) < stateNames.size() ? stateNames[size_t(current_)] : none;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    AnimatorStateInfo info;
    info.name = CurrentState();
    info.normalizedTime = time_;
    info.length = size_t(current_) < stateLengths.size() ? stateLengths[size_t(current_)] : 0.0f;
    return info;
}

// A 2 s state at parameter 1 and speed 1 advances 0.5 per second. An index without a name or
// length, or a length that is zero, negative or NaN, gives 0, and time stands still.
float Animator::StateRate(int s) const {
    if (size_t(s) >= stateNames.size() || size_t(s) >= stateLengths.size()) return 0;
    float length = stateLengths[size_t(s)];
    if (!(length > 0)) return 0;
    float param = 1;
    // An unnamed parameter leaves the factor at 1, but a named one that does not exist reads as 0
    // and stops the state.
    if (size_t(s) < stateSpeedParameters.size() && !stateSpeedParameters[size_t(s)].empty())
        param = GetFloat(stateSpeedParameters[size_t(s)]);
    return param * speed / length;
}

void Animator::Update() { time_ += StateRate(current_) * Time::deltaTime(); }

void Animator::Fields(FieldVisitor& v) {
    QV_FIELD(v, speed);
    QV_FIELD(v, stateNames);
    QV_FIELD(v, stateLengths);
    QV_FIELD(v, stateSpeedParameters);
    QV_FIELD(v, floatNames);
    QV_FIELD(v, floatValues);
    QV_FIELD(v, boolNames);
    QV_FIELD(v, boolValues);
}

std::vector<std::string> Animator::CheckFields() const {
    std::vector<std::string> out;
    const auto n = std::to_string(stateNames.size());
    if (stateLengths.size() != stateNames.size())
        out.push_back("stateLengths has " + std::to_string(stateLengths.size()) + " entries for " + n + " stateNames");
    // An empty list is allowed: each state then runs at factor 1.
    if (!stateSpeedParameters.empty() && stateSpeedParameters.size() != stateNames.size())
        out.push_back("stateSpeedParameters has " + std::to_string(stateSpeedParameters.size()) + " entries for " + n +
                      " stateNames");
    for (size_t i = 0; i < stateLengths.size(); ++i)
        if (!(stateLengths[i] > 0)) out.push_back("stateLengths[" + std::to_string(i) + "] must be above 0");
    // FindState returns the first match, so a second state of the same name could never be played.
    std::set<std::string> seen;
    for (auto& s : stateNames)
        if (!seen.insert(s).second) out.push_back("state '" + s + "' is named twice");
    if (floatValues.size() != floatNames.size())
        out.push_back("floatValues has " + std::to_string(floatValues.size()) + " entries for " +
                      std::to_string(floatNames.size()) + " floatNames");
    if (boolValues.size() != boolNames.size())
        out.push_back("boolValues has " + std::to_string(boolValues.size()) + " entries for " +
                      std::to_string(boolNames.size()) + " boolNames");
    // Catches a misspelt parameter, which would otherwise read as 0 and hold its state still.
    for (auto& p : stateSpeedParameters)
        if (!p.empty() && std::find(floatNames.begin(), floatNames.end(), p) == floatNames.end())
            out.push_back("speed parameter '" + p + "' is not among floatNames");
    return out;
}

} // namespace qv
