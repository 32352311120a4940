#include "Manager/AudioManager.h"

#include "Manager/DataManager.h"
#include "Manager/SaveManager.h"
#include "components/AudioSource.h"
#include "core/Log.h"
#include "scene/Scene.h"
#include "tween/Tween.h"

QV_REGISTER_COMPONENT(AudioManager);

AudioManager* AudioManager::_inst = nullptr;

namespace {

// Without a profile the switches read as their defaults, which are on.
bool MusicOn() { return !SaveManager::_inst || SaveManager::_inst->Setting_Music; }
bool SoundOn() { return !SaveManager::_inst || SaveManager::_inst->Setting_Sound; }

void Silence(qv::Node* voice) {
    if (auto* src = voice->GetComponent<qv::AudioSource>()) src->Stop();
    qv::Destroy(voice);
}

} // namespace

void AudioManager::Awake() {
    if (_inst && _inst != this) qv::LogError("a second AudioManager was created");
    _inst = this;
}

void AudioManager::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void AudioManager::Update() {
    if (qv::Node* music = BGM.get())
        if (auto* src = music->GetComponent<qv::AudioSource>()) src->volume = MusicOn() ? 1.0f : 0.0f;
    // A loop plays on until stopped: switching sound off must silence it too.
    if (SoundOn()) return;
    for (int i = 0; i < node()->childCount(); ++i) {
        qv::Node* voice = node()->GetChild(i);
        if (voice == BGM.get()) continue;
        if (auto* src = voice->GetComponent<qv::AudioSource>(); src && src->loop) src->volume = 0;
    }
}

void AudioManager::StopSounds() {
    ++generation_;
    for (int i = 0; i < node()->childCount(); ++i) {
        qv::Node* voice = node()->GetChild(i);
        if (voice != BGM.get() && !voice->IsMarkedForDestroy()) Silence(voice);
    }
}

void AudioManager::CreateAudio(AudioEnum audioEnum, bool Des, float wait_time) {
    if (wait_time != 0) {
        // The wait dies with the manager. A delayed stop stays a stop.
        const int generation = generation_;
        qv::DelayTimer(wait_time, [this, audioEnum, Des, generation] {
            if (generation == generation_) CreateAudio(audioEnum, Des, 0);
        }).SetLink(this);
        return;
    }
    const AudioInfo* info = AudioInfoOf(audioEnum);
    if (!info) {
        qv::LogError("AudioManager: no sound has the value " + std::to_string(int(audioEnum)));
        return;
    }
    if (Des) Stop(*info);
    else Play(*info);
}

void AudioManager::Stop(const AudioInfo& info) {
    // The first voice of that name; one already on its way out (stopped this frame) is not it.
    for (int i = 0; i < node()->childCount(); ++i) {
        qv::Node* voice = node()->GetChild(i);
        if (voice->name == info.name && !voice->IsMarkedForDestroy()) {
            Silence(voice);
            return;
        }
    }
}

void AudioManager::Play(const AudioInfo& info) {
    std::string clip;
    if (DataManager::_inst) {
        clip = DataManager::_inst->GetAudioByEnum(info.clipName);
    } else if (!warnedNoCatalogue_) {
        warnedNoCatalogue_ = true;
        qv::LogWarning("AudioManager: no DataManager to find clips in; sounds play silently");
    }

    qv::Node* voice = scene()->CreateNode(info.name, node());
    auto* src = voice->AddComponent<qv::AudioSource>();
    src->clip = clip;
    src->loop = info.kind != AudioKind::Effect;

    switch (info.kind) {
    case AudioKind::Music:
        if (qv::Node* old = BGM.get()) Silence(old);
        BGM = voice;
        src->volume = MusicOn() ? 1.0f : 0.0f;
        break;
    case AudioKind::Loop: src->volume = SoundOn() ? 1.0f : 0.0f; break;
    case AudioKind::Effect:
        src->volume = SoundOn() ? 1.0f : 0.0f;
        // Linked to the voice: a voice removed earlier takes its timer with it.
        qv::DelayTimer(EffectLifetime, [voice] { qv::Destroy(voice); }).SetLink(voice);
        break;
    }
    src->Play();
}
