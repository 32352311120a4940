#include "components/Light.h"

#include "assets/FieldNames.h"

namespace qv {

QV_REGISTER_COMPONENT(Light);
QV_ENUM_NAMES(Light, type, "Directional");

void Light::Fields(FieldVisitor& v) {
    ::qv::VisitField(v, "lightType", type); // "type" names the component in prefab files
    QV_FIELD(v, color);
    QV_FIELD(v, intensity);
}

} // namespace qv
