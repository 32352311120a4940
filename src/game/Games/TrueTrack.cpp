/*
 * Exposes the track's pace and way back as visited fields.
 */
#include "Games/TrueTrack.h"

QV_REGISTER_COMPONENT(TrueTrack);

void TrueTrack::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, TrackSpeed);
    QV_FIELD(v, TrackGoBack);
}
