/*
 * Turns the active nodes below a root into falling rigid bodies and bursts them apart with a
 * growing sphere collider. BeginByCollider does the whole job on ChipList, which Start fills, or
 * the call itself if it comes first. The sphere and the set are then removed by separate timers.
 */
#include "Games/Chips.h"

#include "Manager/ConfigureManager.h"
#include "Manager/WorldManager.h"
#include "components/Collider.h"
#include "components/Renderer.h"
#include "components/Rigidbody.h"
#include "scene/Scene.h"
#include "tween/Tween.h"

QV_REGISTER_COMPONENT(Chips);

namespace {
// An inactive child is skipped with everything below it. An active one is listed ahead of its own
// children; the starting node is not listed.
void CollectActive(qv::Node* n, std::vector<qv::Ref<qv::Node>>& out) {
    for (int i = 0; i < n->childCount(); ++i) {
        qv::Node* child = n->GetChild(i);
        if (!child->activeInHierarchy()) continue;
        out.emplace_back(child);
        CollectActive(child, out);
    }
}
} // namespace

void Chips::FillChipList() {
    ChipList.clear();
    CollectActive(node(), ChipList);
}

void Chips::Start() {
    if (ChipList.empty()) FillChipList();
}

void Chips::BeginByCollider(bool SetBaby) {
    if (ChipList.empty()) FillChipList();
    for (const qv::Ref<qv::Node>& ref : ChipList) {
        qv::Node* piece = ref.get();
        if (!piece) continue;
        auto* body = piece->GetComponent<qv::Rigidbody>();
        if (!body) body = piece->AddComponent<qv::Rigidbody>();
        body->useGravity = true;
        body->isKinematic = false;
        body->mass = 1;
        body->drag = 0;
        body->angularDrag = 0;
        if (WorldManager::_inst)
            if (auto* r = piece->GetComponent<qv::MeshRenderer>()) r->material.color = WorldManager::_inst->WorldColor;
        piece->layer = SetBaby ? 13 : 0;
    }

    // The swelling sphere pushes the pieces out of it.
    qv::Node* sphere = scene()->CreateNode("sphere");
    // The sphere is not a child of the set, so it needs its own removal when the swelling ends.
    sphere->AddComponent<qv::SphereCollider>();
    sphere->SetPosition(TargetMass ? TargetMass->position() : node()->position());
    sphere->localScale = {0, 0, 0};
    const float power = ConfigureManager::_inst ? ConfigureManager::_inst->ChipsBoomPower : 0;
    const qv::Ref<qv::Node> sphereRef(sphere);
    qv::DOScale(sphere, power, 0.1f).OnComplete([sphereRef] {
        if (sphereRef) qv::Destroy(sphereRef.get());
    });

    const qv::Ref<qv::Node> set(node());
    qv::DelayTimer(2, [set] {
        if (set) qv::Destroy(set.get());
    }).SetLink(node());
}
