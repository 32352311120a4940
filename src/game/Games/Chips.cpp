#include "Games/Chips.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(Chips);

void Chips::BeginByCollider(bool /*SetBaby*/) { }
