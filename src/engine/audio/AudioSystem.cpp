#include "audio/AudioSystem.h"

#include <algorithm>

#include "audio/AudioBackend.h"
#include "audio/SilentAudioBackend.h"
#include "components/AudioSource.h"
#include "context/Engine.h"
#include "core/Time.h"
#include "scene/Scene.h"

namespace qv {

QV_REGISTER_COMPONENT(AudioOutput);

namespace {

// One source that has (or had, this frame) a voice.
struct Track {
    Ref<AudioSource> source;
    const AudioSource* address = nullptr; // to match the walk's sources without a live ref
    Ref<Node> node;
    int voice = -1; // -1: silence (no clip or a missing one)
    std::string clip;
    bool loop = false;
    float volume = 1;
    bool keep = false; // seen playing by this frame's walk
};

struct State {
    std::unique_ptr<AudioBackend> backend;
    std::vector<Track> tracks;           // in start order
    std::vector<AudioSource*> listening; // enabled sources on active nodes, any scene
};

// The current engine's: a run's voices end with its engine.
State& S() { return Engine::Current().Slot<State>(); }

void StopAll() {
    State& s = S();
    if (s.backend)
        for (const Track& t : s.tracks)
            if (t.voice >= 0) s.backend->Stop(t.voice);
    s.tracks.clear();
}

Track* Find(const AudioSource* src) {
    for (Track& t : S().tracks)
        if (t.address == src) return &t;
    return nullptr;
}

void Start(AudioSource& src) {
    State& s = S();
    Track t;
    t.source = &src;
    t.address = &src;
    t.node = src.node();
    t.clip = src.clip;
    t.loop = src.loop;
    t.volume = src.volume;
    t.keep = true;
    // An empty name is silence by design; the backend is not asked (it would log a missing clip).
    if (!src.clip.empty()) t.voice = s.backend->Play(src.clip, src.loop, src.volume);
    if (t.voice < 0 && !src.loop) {
        src.isPlaying = false; // a one-shot of silence is over as soon as it starts
        return;
    }
    s.tracks.push_back(std::move(t));
}

void Visit(AudioSource& src) {
    State& s = S();
    Track* t = Find(&src);
    // A source that lives where a removed one lived is a new source, not the old one.
    if (t && t->source.get() != &src) {
        t->address = nullptr; // left unkept: stopped after the walk
        t = nullptr;
    }
    if (!src.isPlaying) return; // its track, if any, stays unkept and stops after the walk
    if (t && (t->clip != src.clip || t->loop != src.loop)) {
        if (t->voice >= 0) s.backend->Stop(t->voice);
        t->voice = -1;
        t->address = nullptr;
        t = nullptr;
    }
    if (!t) {
        Start(src);
        return;
    }
    if (t->voice >= 0 && !s.backend->IsPlaying(t->voice) && !t->loop) {
        src.isPlaying = false; // the clip has ended
        t->voice = -1;
        return;
    }
    t->keep = true;
    if (t->volume != src.volume) {
        t->volume = src.volume;
        if (t->voice >= 0) s.backend->SetVolume(t->voice, src.volume);
    }
}

// What can be heard: nothing under a node on its way out.
bool Audible(const AudioSource& src) {
    for (const Node* n = src.node(); n; n = n->parent())
        if (n->IsMarkedForDestroy()) return false;
    return true;
}

// The place of a component in a depth-first walk of the hierarchy: a node's components in their
// order, then its children's.
std::vector<int> HierarchyPath(const Component* c) {
    std::vector<int> path;
    const Node* n = c->node();
    const auto& list = n->components();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == c) path.push_back(int(i));
    for (; n->parent(); n = n->parent()) path.push_back(n->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

bool HierarchyBefore(const std::vector<int>& a, const std::vector<int>& b) {
    // Paths end with the component's index; a node's own components come before its children.
    const size_t na = a.size() - 1, nb = b.size() - 1;
    for (size_t i = 0; i < std::min(na, nb); ++i)
        if (a[i] != b[i]) return a[i] < b[i];
    if (na != nb) return na < nb;
    return a.back() < b.back();
}

} // namespace

void AudioSystem::Init(bool silent, const std::string& contentDir) {
    StopAll();
    S().backend = CreateAudioBackend(silent, contentDir);
}

void AudioSystem::Shutdown() {
    StopAll();
    S().backend.reset();
}

AudioBackend* AudioSystem::Backend() { return S().backend.get(); }

void AudioSystem::SetMuted(bool muted) {
    if (S().backend) S().backend->SetMuted(muted);
}

SilentAudioBackend* AudioSystem::Silent() { return dynamic_cast<SilentAudioBackend*>(S().backend.get()); }

void AudioSystem::Sync(Scene& scene, double realDeltaSeconds) {
    State& s = S();
    if (!s.backend) return;
    s.backend->Update(realDeltaSeconds);
    // Tracks started this frame are pushed kept; the older ones must be seen again.
    for (Track& t : s.tracks) t.keep = false;
    // Only playing sources can start or keep a voice; they are visited in hierarchy order, so
    // voices that start in the same frame start in that order.
    std::vector<std::pair<std::vector<int>, AudioSource*>> playing;
    for (AudioSource* src : s.listening)
        if (src->isPlaying && src->scene() == &scene && Audible(*src)) playing.emplace_back(HierarchyPath(src), src);
    if (playing.size() > 1)
        std::sort(playing.begin(), playing.end(),
                  [](const auto& a, const auto& b) { return HierarchyBefore(a.first, b.first); });
    for (auto& [path, src] : playing) Visit(*src);
    auto gone = std::stable_partition(s.tracks.begin(), s.tracks.end(), [](const Track& t) { return t.keep; });
    for (auto it = gone; it != s.tracks.end(); ++it)
        if (it->voice >= 0) s.backend->Stop(it->voice);
    s.tracks.erase(gone, s.tracks.end());
}

void AudioSystem::Listen(AudioSource* source) {
    auto& list = S().listening;
    if (source->listSlot < list.size() && list[source->listSlot] == source) return;
    source->listSlot = list.size();
    list.push_back(source);
}

void AudioSystem::Unlisten(AudioSource* source) {
    auto& list = S().listening;
    if (source->listSlot >= list.size() || list[source->listSlot] != source) return;
    list[source->listSlot] = list.back();
    list[source->listSlot]->listSlot = source->listSlot;
    list.pop_back();
    source->listSlot = size_t(-1);
}

std::vector<AudioSystem::Voice> AudioSystem::Voices() {
    State& s = S();
    std::vector<Voice> out;
    if (!s.backend) return out;
    const SilentAudioBackend* silent = Silent();
    for (const Track& t : s.tracks) {
        if (t.voice < 0 || !s.backend->IsPlaying(t.voice)) continue;
        Voice v{t.source.get(), t.node.get(), t.clip, t.loop, t.volume, 0.0};
        if (silent)
            if (const auto* sv = silent->Find(t.voice)) v.elapsed = sv->elapsed;
        out.push_back(std::move(v));
    }
    return out;
}

std::optional<AudioSystem::Voice> AudioSystem::VoiceOf(const AudioSource* source) {
    if (!source) return std::nullopt;
    for (Voice& v : Voices())
        if (v.source == source) return v;
    return std::nullopt;
}

void AudioOutput::LateUpdate() {
    if (Scene* sc = scene()) AudioSystem::Sync(*sc, Time::unscaledDeltaTime());
}

} // namespace qv
