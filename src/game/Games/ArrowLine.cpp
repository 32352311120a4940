/*
 * Gathers distinct nodes from trigger contacts and empties the list in Update once the node has
 * moved.
 */
#include "Games/ArrowLine.h"

#include <algorithm>

QV_REGISTER_COMPONENT(ArrowLine);

void ArrowLine::Update() {
    const qv::Vec3 pos = node()->position();
    const qv::Vec3 d = pos - basic_pos;
    // Squared length: shifts under 1e-5 units add up, since basic_pos stays put.
    if (glm::dot(d, d) < 1e-10f) return;
    basic_pos = pos;
    TriggerList = {};
}

void ArrowLine::OnTriggerStay(qv::Node* other) {
    if (!other) return;
    const bool listed = std::any_of(TriggerList.begin(), TriggerList.end(),
                                    [other](const qv::Ref<qv::Node>& r) { return r.get() == other; });
    if (!listed) TriggerList.emplace_back(other);
}
