/*
 * Registers the probe component and the texts naming its modes.
 */
#include "assets/FieldProbe.h"

#include "assets/FieldNames.h"

QV_REGISTER_COMPONENT(FieldProbe);
QV_ENUM_NAMES(FieldProbe, mode, "Slow", "Fast");
