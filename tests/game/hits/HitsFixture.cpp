/*
 * Builds small physics stages in code and sends an arrow through them. MakeArrow assembles the
 * arrow and gives it a Flight, which shifts its node each frame until the log capture holds a
 * message with the request prefix. Requests collects messages by that same prefix and Request
 * composes the expected text from it, so a test can compare the two directly.
 */
#include "game/hits/HitsFixture.h"

#include "core/Time.h"

namespace hitstest {

namespace {
constexpr const char* kRequest = "Arrow: ShootEnd(";
}

void Flight::Update() {
    if (!arrow || arrow->arrowState == ArrowState::Finish) return;
    // The whole capture is searched on each update, so a request left by an earlier shot ends a
    // new flight before it moves.
    if (capture)
        for (const std::string& m : capture->messages)
            if (m.rfind(kRequest, 0) == 0) {
                arrow->arrowState = ArrowState::Finish;
                return;
            }
    // A parent other than the one recorded at creation means the arrow has stuck to something.
    if (stopOnStick && node()->parent() != startParent) return;
    // At 150 units a second and 1/60 s a frame, one step is 2.5 units, far more than the 0.02
    // depth of a default Shape.
    node()->SetPosition(node()->position() + velocity * qv::Time::deltaTime());
}

HitsTest::HitsTest() {
    qv::PhysicsSystem::Install(scene);
    qv::Node* gm = scene.CreateNode("GameManager");
    game = gm->AddComponent<_GameManager>();
    targetParent = scene.CreateNode("TargetParent");
    game->TargetParent = targetParent;
}

qv::Node* HitsTest::Target(const std::string& name, qv::Vec3 at, const TargetPrefabData& data) {
    qv::Node* root = scene.CreateNode(name);
    root->layer = 9;
    root->localPosition = at;
    auto* t = root->AddComponent<TargetPrefab>();
    // Assigning through the base reference replaces just the TargetPrefabData part and leaves the
    // component's other members alone.
    static_cast<TargetPrefabData&>(*t) = data;
    return root;
}

qv::Node* HitsTest::Shape(qv::Node* parent, const std::string& name, qv::Vec3 local, qv::Vec3 size) {
    qv::Node* n = scene.CreateNode(name, parent);
    n->layer = 9;
    n->localPosition = local;
    n->AddComponent<qv::BoxCollider>()->size = size;
    return n;
}

qv::Node* HitsTest::Backstop(const std::string& name, qv::Vec3 at, qv::Vec3 size) {
    qv::Node* n = scene.CreateNode(name);
    n->layer = 9;
    n->localPosition = at;
    n->AddComponent<qv::BoxCollider>()->size = size;
    return n;
}

Arrow* HitsTest::Shoot(qv::Vec3 from, bool stopOnStick, float speed) {
    return MakeArrow(scene, capture, from, stopOnStick, speed);
}

Arrow* MakeArrow(qv::Scene& scene, const qv::LogCapture& capture, qv::Vec3 from, bool stopOnStick, float speed) {
    qv::Node* a = scene.CreateNode("Arrow");
    a->layer = 10;
    a->localPosition = from;
    auto* body = a->AddComponent<qv::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    a->AddComponent<qv::SphereCollider>()->radius = 0.02f;
    qv::Node* model = scene.CreateNode("Model", a);
    model->AddComponent<qv::MeshFilter>();
    model->AddComponent<qv::MeshRenderer>();
    qv::Node* tail = scene.CreateNode("Tail", a);
    auto* arrow = a->AddComponent<Arrow>();
    arrow->Tail = tail;
    arrow->arrowState = ArrowState::Shoot;
    auto* flight = a->AddComponent<Flight>();
    flight->velocity = {0, 0, speed};
    flight->stopOnStick = stopOnStick;
    // The flight keeps a pointer, so the capture must outlive the arrow.
    flight->capture = &capture;
    flight->arrow = arrow;
    flight->startParent = a->parent();
    return arrow;
}

std::vector<std::string> HitsTest::Requests() const {
    std::vector<std::string> out;
    for (const std::string& m : capture.messages)
        if (m.rfind(kRequest, 0) == 0) out.push_back(m);
    return out;
}

std::string Request(bool camera, int ring, int animal, int hostage, int targets) {
    return std::string(kRequest) + (camera ? "true" : "false") + ") requested; ring " + std::to_string(ring) +
           ", animal " + std::to_string(animal) + ", hostage " + std::to_string(hostage) + ", targets " +
           std::to_string(targets);
}

} // namespace hitstest
