#include "Manager/AudioManager.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(AudioManager);

AudioManager* AudioManager::_inst = nullptr;

void AudioManager::Awake() {
    if (_inst && _inst != this) qv::LogError("a second AudioManager was created");
    _inst = this;
}

void AudioManager::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void AudioManager::CreateAudio(AudioEnum /*audioEnum*/, bool /*Des*/, float /*wait_time*/) { }
