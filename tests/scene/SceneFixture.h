#pragma once
// Shared by the scene and tween tests: a fresh scene (with time and input reset) per test, and a
// component that records its hooks into a list the test compares with the expected order.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/Time.h"
#include "input/Input.h"
#include "scene/Scene.h"

namespace qvtest {

using Lines = std::vector<std::string>;

// Appends "<tag>:<hook>" to the log for every hook; the optional actions run inside the hooks.
class Recorder : public qv::Component {
    QV_COMPONENT(Recorder)
public:
    std::string tag;
    Lines* log = nullptr;
    std::function<void(Recorder&)> onAwake, onStart, onUpdate, onDestroy;

    void Awake() override {
        Note("Awake");
        Run(onAwake);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        Run(onStart);
    }
    void Update() override {
        Note("Update");
        Run(onUpdate);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        Run(onDestroy);
    }

private:
    // A copy runs, so an action may replace or clear itself.
    void Run(const std::function<void(Recorder&)>& action) {
        if (auto f = action) f(*this);
    }
    void Note(const char* hook) {
        if (log) log->push_back(tag + ":" + hook);
    }
};

class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        qv::Time::Reset();
        qv::Input::Reset();
    }
    ~SceneTest() override { qv::Time::Reset(); }

    // Set up before it is added: hooks may run inside AddComponent.
    Recorder* Rec(qv::Node* n, const std::string& tag, bool enabled = true) {
        auto r = std::make_unique<Recorder>();
        r->tag = tag;
        r->log = &log;
        r->SetEnabled(enabled);
        return static_cast<Recorder*>(n->AddComponent(std::move(r)));
    }
    Recorder* DisabledRec(qv::Node* n, const std::string& tag) { return Rec(n, tag, false); }
    void Frames(int count, float dt = 1.0f / 60) {
        for (int i = 0; i < count; ++i) scene.Frame(dt);
    }
    Lines Take() { return std::exchange(log, {}); }

    Lines log; // outlives the scene: its teardown still records destroy hooks
    qv::Scene scene;
};

} // namespace qvtest
