#include "UI/RawImageFor3DBow.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(RawImageFor3DBow);

RawImageFor3DBow* RawImageFor3DBow::_inst = nullptr;

void RawImageFor3DBow::Awake() {
    if (_inst && _inst != this) qv::LogError("a second RawImageFor3DBow was created");
    _inst = this;
}

void RawImageFor3DBow::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void RawImageFor3DBow::Set3DBow(const std::string& /*equipment_Name*/) { }
void RawImageFor3DBow::ChangeScale(int /*no*/) { }
