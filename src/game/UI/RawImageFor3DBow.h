#pragma once
// The shop's 3D preview: a camera that sees only the preview layer renders into an off-screen
// target, and the raw image on this node shows the middle of it, unstretched. The model turns
// for ever and every 7 s alternates between two sizes; it is rebuilt only when its name changes.
#include <string>

#include "components/Camera.h"
#include "core/Math.h"
#include "scene/Node.h"

class RawImageFor3DBow : public qv::Component {
    QV_COMPONENT(RawImageFor3DBow)
public:
    static RawImageFor3DBow* _inst;
    qv::Ref<qv::Camera> CameraFor3DBow; // made at first use when the layout gives none
    int PreviewLayer = 20;              // the only layer the preview camera draws
    std::string TargetName = "Preview3DBow";
    // What the image frames, in the model's plane (10 units in front of the camera): its height,
    // centred on the model (on LookCentreY above the camera's axis while there is none). The
    // camera's field of view follows the screen's shape so the framing holds on every window.
    float LookHeight = 4.2f;
    float LookCentreY = 1.2f;
    // The size of one model instance of each kind under the turning root, for models authored
    // at their own scale.
    float BowScale = 1, ArrowScale = 1.1f, ScopeScale = 0.03f;

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override; // the camera draws only while the preview shows
    void OnDisable() override;
    void LateUpdate() override; // crops the target to the image's shape and frames the model
    void OnDestroy() override;
    void Set3DBow(const std::string& equipment_Name);
    void ChangeScale(int no);

    const std::string& ShownName() const { return NowBowNumber; }
    qv::Node* Model() const { return Ga_Bow.get(); }

private:
    qv::Camera* EnsureCamera();
    std::string NowBowNumber;
    qv::Ref<qv::Node> Ga_Bow;
    qv::Ref<qv::Node> ownCamera_;
};
