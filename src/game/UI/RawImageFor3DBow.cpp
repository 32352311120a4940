/*
 * Shows a turning model of the chosen shop item inside a raw image. Set3DBow builds the model
 * under a fresh root, hangs that root on the preview camera and starts its tweens; LateUpdate then
 * sets the camera's field of view and the image's crop to suit the current window. EnsureCamera
 * must run before anything is attached to the camera, so both Start and Set3DBow call it. The
 * tween callbacks check that their model is still the current one, since another item may have
 * replaced it meanwhile.
 */
#include "UI/RawImageFor3DBow.h"

#include <algorithm>
#include <cmath>

#include "Manager/DataManager.h"
#include "UI/UIEquipmentPanel.h"
#include "core/Log.h"
#include "scene/Scene.h"
#include "tween/Tween.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

QV_REGISTER_COMPONENT(RawImageFor3DBow);

RawImageFor3DBow* RawImageFor3DBow::_inst = nullptr;

namespace {

// Goes through the whole subtree, because the camera filters by the layer of each node and a
// missed child would not be drawn.
void SetLayerDeep(qv::Node* n, int layer) {
    n->layer = layer;
    for (int i = 0; i < n->childCount(); ++i) SetLayerDeep(n->GetChild(i), layer);
}

// Used both to place the model and to work out the field of view; the two must agree or the
// framing is off.
constexpr float kModelDistance = 10;

struct Placement {
    qv::Vec3 euler, position;
    float scale;
};

} // namespace

void RawImageFor3DBow::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, CameraFor3DBow);
    QV_FIELD(v, PreviewLayer);
    QV_FIELD(v, TargetName);
    QV_FIELD(v, LookHeight);
    QV_FIELD(v, LookCentreY);
    QV_FIELD(v, BowScale);
    QV_FIELD(v, ArrowScale);
    QV_FIELD(v, ScopeScale);
}

void RawImageFor3DBow::Awake() {
    if (_inst && _inst != this) qv::LogError("a second RawImageFor3DBow was created");
    _inst = this;
}

// A camera given by the layout is left alone; only one made here is destroyed with the preview.
void RawImageFor3DBow::OnDestroy() {
    if (_inst == this) _inst = nullptr;
    if (ownCamera_) qv::Destroy(ownCamera_.get());
}

qv::Camera* RawImageFor3DBow::EnsureCamera() {
    if (!CameraFor3DBow) {
        // Far below the world, so nothing else is near it even if a layer were shared.
        qv::Node* n = gameObject()->scene()->CreateNode("CameraFor3DBow");
        n->SetPosition({0, -1000, 0});
        n->layer = PreviewLayer;
        qv::Camera* cam = n->AddComponent<qv::Camera>();
        cam->depth = 10;
        cam->nearClipPlane = 0.1f;
        cam->farClipPlane = 100;
        ownCamera_ = n;
        CameraFor3DBow = cam;
        // OnEnable may have run before this camera existed, so its active state is matched to the
        // panel's here.
        n->SetActive(gameObject()->activeInHierarchy());
    }
    // Set again on each call, so a camera from the layout gets the same mask and target as one
    // made here.
    CameraFor3DBow->cullingMask = int(1u << unsigned(PreviewLayer));
    CameraFor3DBow->clearFlags = qv::CameraClearFlags::DepthOnly;
    CameraFor3DBow->targetTexture = TargetName;
    return CameraFor3DBow.get();
}

void RawImageFor3DBow::Start() {
    EnsureCamera();
    if (qv::RawImage* img = gameObject()->GetComponent<qv::RawImage>()) img->texture = TargetName;
}

void RawImageFor3DBow::OnEnable() {
    if (CameraFor3DBow) CameraFor3DBow->gameObject()->SetActive(true);
}

void RawImageFor3DBow::OnDisable() {
    if (CameraFor3DBow) CameraFor3DBow->gameObject()->SetActive(false);
}

void RawImageFor3DBow::LateUpdate() {
    // The target has the screen's shape; showing all of it in a smaller box would squash the
    // model, so the image shows the box-sized part of it, and the camera's field of view is
    // chosen so that part spans LookHeight at the model's distance.
    qv::RawImage* img = gameObject()->GetComponent<qv::RawImage>();
    qv::RectTransform* rt = qv::GetRect(gameObject());
    if (!img || !rt) return;
    const qv::Vec2 canvas = qv::Canvas::CanvasSize();
    const qv::Rect r = rt->CanvasRect();
    if (canvas.x <= 0 || canvas.y <= 0 || r.width <= 0 || r.height <= 0) return;
    // The image's share of the screen. A 360 by 320 box on a 720 by 1280 canvas gives w 0.5 and h
    // 0.25; with LookHeight 4.2 the full target then spans 16.8 units, a field of view of about 80
    // degrees.
    const float w = std::min(1.0f, r.width / canvas.x), h = std::min(1.0f, r.height / canvas.y);
    const float fullHeight = LookHeight / h; // world units the whole target spans at the model
    if (CameraFor3DBow)
        CameraFor3DBow->fieldOfView = 2 * std::atan(fullHeight / 2 / kModelDistance) * 180 / 3.14159265f;
    float centre = LookCentreY;
    if (Ga_Bow && Ga_Bow->childCount() > 0 && CameraFor3DBow) {
        // Follows the model as it zooms, so it grows in place.
        float sum = 0;
        // Averages the heights of the instances in camera space, which centres the fan of arrows
        // as a group.
        for (int i = 0; i < Ga_Bow->childCount(); ++i)
            sum += CameraFor3DBow->gameObject()->InverseTransformPoint(Ga_Bow->GetChild(i)->position()).y;
        centre = sum / float(Ga_Bow->childCount());
    }
    // Turns the height into a texture coordinate, 0.5 being the camera's axis: 1.2 of 16.8 units
    // gives about 0.57. The clamp keeps the crop inside the target, here between 0.125 and 0.875.
    const float cy = std::clamp(0.5f + centre / fullHeight, h / 2, 1 - h / 2);
    img->uvRect = {0.5f - w / 2, cy - h / 2, w, h};
}

// Replaces the model when the name differs from the last one asked for. The name is stored before
// the lookup, so a name without a model is warned about once and then leaves an empty root until
// another name comes.
void RawImageFor3DBow::Set3DBow(const std::string& equipment_Name) {
    if (equipment_Name == NowBowNumber) return;
    NowBowNumber = equipment_Name;
    if (Ga_Bow) {
        Ga_Bow->SetActive(false);
        qv::Destroy(Ga_Bow.get());
        Ga_Bow = nullptr;
    }
    qv::Camera* cam = EnsureCamera();
    qv::Scene* scene = gameObject()->scene();
    qv::Node* root = scene->CreateNode("Ga_Bow");
    Ga_Bow = root;

    // The open shop tab, not the name, decides the pose and the number of instances; without the
    // panel the bow pose is used.
    const EquipmentType tab = UIEquipmentPanel::_inst ? UIEquipmentPanel::_inst->ShopEquipmentType : EquipmentType::弓;
    std::vector<Placement> places;
    switch (tab) {
    case EquipmentType::弓: places = {{{0, 0, 0}, {0, 1.2f, 0}, BowScale}}; break;
    case EquipmentType::箭:
        // A fan of three arrows.
        places = {{{-49.57f, 0, 0}, {-0.01f, 1.73f, 1.21f}, ArrowScale},
                  {{-49.068f, 10.757f, -8.168f}, {0.77f, 1.73f, 1.21f}, ArrowScale},
                  {{-49.126f, -10.12f, 7.689f}, {-0.75f, 1.66f, 1.19f}, ArrowScale}};
        break;
    case EquipmentType::瞄准镜: places = {{{0, 0, 0}, {0, 0.8f, 0}, ScopeScale}}; break;
    }
    if (qv::Node* tmpl = DataManager::_inst ? DataManager::_inst->GetBowPrefabByName(equipment_Name) : nullptr) {
        for (const Placement& p : places) {
            qv::Node* m = qv::Instantiate(tmpl, root);
            m->SetActive(true);
            m->SetLocalEulerAngles(p.euler);
            m->localScale = qv::Vec3(p.scale);
            m->localPosition = p.position;
        }
    } else {
        qv::LogWarning("RawImageFor3DBow: no model \"" + equipment_Name + "\"");
    }
    // Has to follow the instancing above, as it reaches only the children that exist now.
    SetLayerDeep(root, PreviewLayer);

    // As a child of the camera the model keeps its distance wherever the camera stands.
    root->SetParent(cam->gameObject(), false);
    root->localScale = qv::Vec3(3);
    root->localPosition = {0, -0.55f, kModelDistance};
    qv::DOKill(root);
    // The entrance: the model shrinks from 3 to 1.3 during the one second of its first full turn.
    qv::DOScale(root, 1.3f, 1).SetEase(qv::Ease::Linear);
    root->localRotation = qv::Quat(1, 0, 0, 0);
    qv::Ref<RawImageFor3DBow> self(this);
    qv::Ref<qv::Node> model(root);
    qv::DOLocalRotate(root, {0, -360, 0}, 1, qv::RotateMode::FastBeyond360)
        .SetEase(qv::Ease::Linear)
        .OnComplete([self, model] {
            // The model may have been swapped during that second; a stale callback must not start
            // loops for it.
            if (!self || !model || self->Ga_Bow != model) return;
            // The loop ends on a multiple of 360 degrees, so restarting it shows no jump.
            qv::DOLocalRotate(model.get(), {0, -720, 0}, 14, qv::RotateMode::FastBeyond360)
                .SetEase(qv::Ease::Linear)
                .SetLoops(-1, qv::LoopType::Restart);
            self->ChangeScale(0);
        });
}

// Waits 6 seconds, scales for 1 and then calls itself with the next number: even numbers go to
// 1.3, odd ones to 2. The first call, with 0, keeps the entrance size, so growth first begins 13
// seconds after it.
void RawImageFor3DBow::ChangeScale(int no) {
    if (!Ga_Bow) return;
    qv::Ref<RawImageFor3DBow> self(this);
    qv::Ref<qv::Node> model(Ga_Bow);
    qv::DelayTimer(6,
                   [self, model, no] {
                       if (!self || !model) return;
                       qv::DOScale(model.get(), no % 2 == 0 ? 1.3f : 2.0f, 1).OnComplete([self, model, no] {
                           if (self && model && self->Ga_Bow == model) self->ChangeScale(no + 1);
                       });
                   })
        .SetTarget(Ga_Bow.get())
        .SetLink(Ga_Bow.get());
}
