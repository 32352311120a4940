/*
 * Registers the touch filter, whose whole behaviour is its inline override.
 */
#include "Tools/TouchIgnore.h"

QV_REGISTER_COMPONENT(TouchIgnore);
