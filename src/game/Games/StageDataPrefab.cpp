/*
 * Registers the stage text component, whose code is all in its header.
 */
#include "Games/StageDataPrefab.h"

QV_REGISTER_COMPONENT(StageDataPrefab);
