#include "Games/TrueTrack.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(TrueTrack);

