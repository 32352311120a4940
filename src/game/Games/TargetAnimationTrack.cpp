// TargetAnimation: following a partner's track, and the reactions of a moving target to hits.
#include "Games/TargetAnimation.h"

#include "Games/TargetPrefab.h"
#include "Games/TrueTrack.h"
#include "Manager/_GameManager.h"
#include "assets/Model.h"
#include "components/LineRenderer.h"
#include "core/Log.h"

using qv::Vec3;

// --- tracks ---

void TargetAnimation::GotoTrack() {
    if (MB_LineRenderer) return; // already attached: it keeps following that track
    if (!AttachTrack()) return;
    TargetMove();
}

// Takes the first other target under the target parent that has the same link number. The checks
// all run before a member is set, so a false return leaves this target where it was and GotoTrack
// can be tried again.
bool TargetAnimation::AttachTrack() {
    qv::Node* self = node();
    auto* prefab = self->GetComponent<TargetPrefab>();
    qv::Node* parent = _GameManager::_inst ? _GameManager::_inst->TargetParent.get() : nullptr;
    if (!prefab || !parent) {
        qv::LogWarning("target " + self->name + " cannot look for its track: " +
                       (prefab ? "there is no target parent" : "it has no TargetPrefab"));
        return false;
    }
    const int link = prefab->AnimationNumber;
    qv::Node* partner = nullptr;
    for (TargetPrefab* p : parent->GetComponentsInChildren<TargetPrefab>())
        if (p->node() != self && p->AnimationNumber == link) {
            partner = p->node();
            break;
        }
    if (!partner) {
        qv::LogWarning("target " + self->name + " has no track partner with link number " + std::to_string(link));
        return false;
    }
    auto* line = partner->GetComponentInChildren<qv::LineRenderer>();
    auto* track = partner->GetComponentInChildren<TrueTrack>();
    // TrackLeg divides by the speed, and TargetMove needs a second point to go to. The form
    // !(speed > 0) also turns away NaN.
    if (!line || !track || line->positionCount() < 2 || !(track->TrackSpeed > 0)) {
        qv::LogError("track " + partner->name + " of target " + self->name +
                     " needs a polyline of two or more points and a TrueTrack with a positive TrackSpeed");
        return false;
    }
    MB_LineRenderer = line;
    MB_TrueTrack = track;
    GoBack = false;
    number = 0;
    // Scale and position are set after the change of parent because both are relative to the new
    // one.
    self->SetParent(track->node(), true);
    self->localScale = Vec3(1);
    self->localPosition = line->points[0]; // the points are local positions under the track's node
    return true;
}

// Keeps the track's pace on legs of different length: the duration is distance over speed, so 6
// units at speed 2 take 3 s. The callback runs on arrival and starts the next leg.
void TargetAnimation::TrackLeg(int from, int to, std::function<void()> then) {
    KillNodeTweens();
    const auto& pts = MB_LineRenderer->points;
    const Vec3 a = pts[size_t(from)], b = pts[size_t(to)];
    Linked(qv::DOLocalMove(node(), b, glm::length(b - a) / MB_TrueTrack->TrackSpeed)
               .SetEase(qv::Ease::Linear)
               .OnComplete(std::move(then)));
}

// number is the point last reached, and each call starts one leg from it. With three points and
// TrackGoBack the visits run 0, 1, 2, 1, 0, 1; without it 0, 1, 2, 0, 1.
void TargetAnimation::TargetMove() {
    if (Hit()) return; // travel ends
    qv::LineRenderer* line = MB_LineRenderer.get();
    TrueTrack* track = MB_TrueTrack.get();
    if (!line || !track) return; // the track has gone with its stage
    const int count = line->positionCount();
    // The polyline is looked at anew for each leg, because TrackLeg indexes its points without a
    // check of its own.
    if (count < 2 || number < 0 || number >= count) {
        qv::LogError("track of target " + node()->name + " changed under it: travel ends");
        return;
    }
    if (!GoBack) {
        if (number + 1 < count) {
            TrackLeg(number, number + 1, [this] {
                number += 1;
                TargetMove();
            });
            return;
        }
        if (!track->TrackGoBack) {
            TrackLeg(number, 0, [this] { // straight back to the first point
                number = 0;
                TargetMove();
            });
            return;
        }
        // Goes on to the backward leg below. number is the last index here, so at least 1, and
        // number - 1 is a valid point.
        GoBack = true;
    }
    TrackLeg(number, number - 1, [this] {
        number -= 1;
        if (number == 0) GoBack = false;
        TargetMove();
    });
}

// --- hit reactions ---

void TargetAnimation::AnimalDead() {
    ++rt_.generation;
    KillNodeTweens();
    Ga_Wait.Kill();
    const float y = qv::WrapAngle360(node()->localEulerAngles().y);
    // Headings from 0 to 90 and above 270 pitch by 90, those between by -90: 45 gives 90, 180
    // gives -90, 300 gives 90. The heading itself is kept as y of the new rotation.
    const float a = (y >= 0 && y <= 90) ? 90.0f : (y <= 270 ? -90.0f : 90.0f);
    qv::DOLocalRotate(node(), {a, y, 0}, 0.25f);
    qv::DOLocalMoveY(node(), 0, 0.25f);
    // A fallen figure stops walking.
    for (auto* walk : node()->GetComponentsInChildren<qv::ModelAnimation>()) walk->SetEnabled(false);
    TrueDead = true;
}

// TargetPrefab::ShootToDead calls this after hiding the layer. With 3 layers, a score of 5 and 2
// more per layer, the first hit leaves 2 layers and a score of 7, the second 1 layer and 9, and
// the third counts the target as dead.
void TargetAnimation::Baby_Hit() {
    BabyLayerNumber -= 1;
    if (BabyLayerNumber <= 0) {
        // The last layer: it stays hidden and without collision shapes, as the hit left it.
        if (_GameManager::_inst) _GameManager::_inst->OneTargetDead();
        return;
    }
    auto* prefab = node()->GetComponent<TargetPrefab>();
    BabyOutsideScore += BabyOnceLayerScore;
    if (prefab) prefab->Score = BabyOutsideScore;
    BabyOutsideScale -= BabyOnceLayerScale;
    node()->localScale = Vec3(BabyOutsideScale);
    // Shows the resized layer and clears Shooted, so the next hit is accepted.
    if (prefab) prefab->ClearMeshAndCollision(false);
}
