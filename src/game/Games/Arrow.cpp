#include "Games/Arrow.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(Arrow);

void Arrow::SetPause(bool /*_pause*/) { }
void Arrow::ShootBegin() { }
void Arrow::ShootEnd(bool /*camera*/) { }
