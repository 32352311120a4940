#pragma once
// The two calls every screen makes: play a sound, show or hide a widget. Both do nothing when
// their target is missing, so a layout without a widget, or a scene without sound, still runs.
#include "Manager/AudioManager.h"
#include "scene/Node.h"
#include "scene/Object.h"

// Plays `a` through the AudioManager after `wait` seconds.
inline void Sound(AudioEnum a, float wait = 0) {
    if (AudioManager::_inst) AudioManager::_inst->CreateAudio(a, false, wait);
}

inline void Show(qv::Node* n, bool on) {
    if (n) n->SetActive(on);
}

template <class T>
void Show(const qv::Ref<T>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
