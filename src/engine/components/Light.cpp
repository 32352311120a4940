#include "components/Light.h"

#include "assets/FieldNames.h"

namespace qv {

QV_REGISTER_COMPONENT(Light);
QV_ENUM_NAMES(Light, type, "Directional");

void Light::Fields(FieldVisitor& v) {
    QV_FIELD(v, type);
    QV_FIELD(v, color);
    QV_FIELD(v, intensity);
}

} // namespace qv
