// One frame of a busy stage: 60 targets in motion by tweens, one arrow in flight through them
// with its contacts resolved, the physics bridge and its fixed steps. Results: match_bench.md.
#include <benchmark/benchmark.h>

#include "Games/Arrow.h"
#include "Games/TargetPrefab.h"
#include "Manager/_GameManager.h"
#include "components/Collider.h"
#include "components/MeshFilter.h"
#include "components/Renderer.h"
#include "components/Rigidbody.h"
#include "core/Log.h"
#include "core/Time.h"
#include "physics/PhysicsSystem.h"
#include "scene/Scene.h"
#include "tween/Tween.h"

namespace {

// Moves its arrow at 150 units/s; when the shot has passed the stage or ended in a target, a
// new arrow is copied from the template, as the player nocks the next one.
class Shooter : public qv::Component {
    QV_COMPONENT(Shooter)
public:
    qv::Node* arrowTemplate = nullptr;
    qv::Ref<qv::Node> arrow;
    int shots = 0;

    void Update() override {
        qv::Node* a = arrow.get();
        const bool done = a && (a->position().z > 70 || a->parent() != scene()->Root() ||
                                a->GetComponent<Arrow>()->arrowState != ArrowState::Shoot);
        if (done) {
            // The marks it left stay with the targets in a real stage; here they would pile up.
            if (qv::Node* stuck = a->parent(); stuck != scene()->Root())
                for (int i = stuck->childCount() - 1; i >= 0; --i)
                    for (int j = stuck->GetChild(i)->childCount() - 1; j >= 0; --j)
                        if (stuck->GetChild(i)->GetChild(j)->name == "Hit")
                            qv::Destroy(stuck->GetChild(i)->GetChild(j));
            qv::Destroy(a);
            a = nullptr;
        }
        if (!a) {
            a = scene()->Instantiate(arrowTemplate);
            a->localPosition = {float(shots % 5) * 3.5f - 7, float(shots % 3) * 3.5f - 3.5f, 0};
            a->GetComponent<Arrow>()->arrowState = ArrowState::Shoot;
            arrow = a;
            ++shots;
            return;
        }
        a->localPosition.z += 150 * qv::Time::deltaTime();
    }
};

struct Stage {
    qv::Scene scene;
    Shooter* shooter = nullptr;

    explicit Stage(bool kinematicTargets) {
        qv::Time::Reset();
        qv::PhysicsSystem::Install(scene);
        qv::Node* gm = scene.CreateNode("GameManager");
        auto* game = gm->AddComponent<_GameManager>();
        game->TargetParent = scene.CreateNode("TargetParent");
        qv::Node* air = scene.CreateNode("Air");
        air->layer = 9;
        air->localPosition = {0, 0, 80};
        air->AddComponent<qv::BoxCollider>()->size = {200, 200, 1};

        // A third are rings of three annulus bands, the rest boards; a 10 × 6 grid 40 units away,
        // each sliding back and forth.
        for (int i = 0; i < 60; ++i) {
            const bool ring = i % 3 == 0;
            qv::Node* t = scene.CreateNode("Target_" + std::to_string(ring ? 6 : 7));
            t->layer = 9;
            t->localPosition = {float(i % 10) * 3.5f - 15.75f, float(i / 10) * 3.5f - 8.75f, 40};
            auto* prefab = t->AddComponent<TargetPrefab>();
            prefab->ScoringRing = ring;
            prefab->Score = 1;
            if (kinematicTargets) t->AddComponent<qv::Rigidbody>()->isKinematic = true;
            if (ring) {
                for (int b = 0; b < 3; ++b) {
                    qv::Node* band = scene.CreateNode(std::to_string(10 - b), t);
                    band->layer = 9;
                    band->SetLocalEulerAngles({-90, 0, 0}); // facing the arrow
                    auto* mf = band->AddComponent<qv::MeshFilter>();
                    mf->mesh.kind = qv::PrimitiveKind::Annulus;
                    mf->mesh.innerRadius = 0.4f * float(b);
                    mf->mesh.radius = 0.4f * float(b + 1);
                    band->AddComponent<qv::MeshRenderer>();
                    band->AddComponent<qv::MeshCollider>();
                }
            } else {
                qv::Node* wood = scene.CreateNode("Wood", t);
                wood->layer = 9;
                auto* mf = wood->AddComponent<qv::MeshFilter>();
                mf->mesh.size = {1.5f, 1.5f, 0.1f};
                wood->AddComponent<qv::MeshRenderer>();
                wood->AddComponent<qv::BoxCollider>()->size = {1.5f, 1.5f, 0.1f};
            }
            qv::DOLocalMoveX(t, t->localPosition.x + 1.5f, 1.0f + 0.01f * float(i))
                .SetEase(qv::Ease::InOutSine)
                .SetLoops(-1, qv::LoopType::Yoyo);
        }

        qv::Node* arrow = scene.CreateAssetNode("Arrow");
        arrow->layer = 10;
        auto* body = arrow->AddComponent<qv::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        arrow->AddComponent<qv::SphereCollider>()->radius = 0.05f;
        qv::Node* model = scene.CreateNode("Model", arrow);
        model->AddComponent<qv::MeshFilter>();
        model->AddComponent<qv::MeshRenderer>();
        auto* a = arrow->AddComponent<Arrow>();
        a->Tail = scene.CreateNode("Tail", arrow);

        shooter = scene.CreateNode("Player")->AddComponent<Shooter>();
        shooter->arrowTemplate = arrow;
        scene.Begin();
        for (int i = 0; i < 120; ++i) scene.Frame(1.0f / 60); // every target has joined and moves
    }
};

void MatchFrame(benchmark::State& state) {
    qv::SetLogLevel(qv::LogLevel::Info); // the hit lookups write debug lines
    Stage stage(state.range(0) != 0);
    const int shotsBefore = stage.shooter->shots;
    for (auto _ : state) stage.scene.Frame(1.0f / 60);
    state.counters["shots/frame"] =
        benchmark::Counter(double(stage.shooter->shots - shotsBefore) / double(state.iterations()));
    state.counters["shapes"] = double(qv::PhysicsSystem::Of(stage.scene)->ShapeCount());
    qv::SetLogLevel(qv::LogLevel::Debug);
}
BENCHMARK(MatchFrame)->ArgName("kinematicTargets")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The bridge's walk alone (no simulation): what keeping the world in step with the scene costs.
void PhysicsSync(benchmark::State& state) {
    Stage stage(false);
    qv::PhysicsSystem* physics = qv::PhysicsSystem::Of(stage.scene);
    for (auto _ : state) {
        stage.scene.Tweens().Advance(1.0f / 60); // targets move, so poses change each time
        physics->Sync();
    }
}
BENCHMARK(PhysicsSync)->Unit(benchmark::kMicrosecond);

} // namespace
