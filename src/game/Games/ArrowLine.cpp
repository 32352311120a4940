#include "Games/ArrowLine.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(ArrowLine);

