/*
 * Maps voice ids to SDL_mixer channels and keeps the two in step. Open brings up SDL audio, the
 * decoder and the device, and the destructor takes them down in reverse. Play fetches a decoded
 * clip, takes an idle channel, starts it and records the pair in channelVoice_ and voiceChannel_;
 * the other calls on a voice go through ChannelOf, which answers only while both tables agree. A
 * voice whose clip has ended stays in the tables until Update, Stop or a Play that reuses its
 * channel removes it.
 */
#include "audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "audio/ClipFile.h"
#include "core/Log.h"

namespace qv {

namespace {

constexpr int kFirstChannels = 64;
constexpr int kMaxChannels = 1024;
bool g_open = false; // SDL_mixer drives a single device per process

// Scales 0..1 to SDL_mixer's 0..128, so 0.5 gives 64. NaN is tested first because clamp would let
// it through and lround has no defined result for it.
int MixVolume(float v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(const std::string& contentDir) {
    if (g_open) {
        LogError("audio: the sound device is already open for another mixer");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarning(std::string("audio: SDL audio unavailable: ") + SDL_GetError());
        return nullptr;
    }
    // A missing Ogg decoder is only logged, since WAV clips still play without it.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        LogWarning(std::string("audio: no Ogg Vorbis decoder, only WAV clips will play: ") + Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        LogWarning(std::string("audio: no sound device opened: ") + Mix_GetError());
        // Each failure undoes just what has succeeded so far, so a later Open starts afresh.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Set before the object exists because its destructor clears the flag again.
    g_open = true;
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend(contentDir));
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may settle on another rate or layout than requested, and ClipLength needs the
    // real one. If the query fails, the defaults of 44100 Hz and 4 bytes stay.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0 && frequency > 0 && channels > 0) {
        backend->frequency_ = frequency;
        // Two channels of 16-bit samples give 2 * (16 / 8) = 4 bytes per frame.
        backend->frameBytes_ = channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    }
    // Sized by the count SDL_mixer reports, so each channel number is a valid index.
    backend->channelVoice_.assign(std::size_t(Mix_AllocateChannels(kFirstChannels)), 0);
    LogInfo("audio: mixer open at " + std::to_string(backend->frequency_) + " Hz, " + std::to_string(channels) +
            " channels, driver " + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    return backend;
}

MixerAudioBackend::MixerAudioBackend(std::string contentDir) : catalog_(std::move(contentDir)) {}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1); // no channel may still read a chunk we free
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Cleared last: another Open may succeed only once the device is closed.
    g_open = false;
}

Mix_Chunk* MixerAudioBackend::Chunk(const std::string& clipName) {
    const auto cached = chunks_.find(clipName);
    if (cached != chunks_.end()) return cached->second;
    Mix_Chunk* chunk = nullptr;
    const std::string path = catalog_.Locate(clipName);
    if (!path.empty()) {
        // The decoder trusts the header's lengths; our reader refuses what is cut short or absurd.
        std::string why;
        const std::optional<std::vector<unsigned char>> bytes = ReadClipBytes(path, &why);
        // The duration is asked for only as a check on the bytes. The decoder then makes its own
        // sample buffer, so bytes may go when this block ends; the final 1 has SDL_mixer close the
        // stream, also on failure.
        if (!bytes || !ClipDurationOfBytes(*bytes, &why)) catalog_.ReportUnreadable(clipName, path, why);
        else if (!(chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1)))
            catalog_.ReportUnreadable(clipName, path, Mix_GetError());
    }
    // Failures are stored too, so a clip that could not be loaded is not looked for again while
    // this backend lives.
    chunks_.emplace(clipName, chunk);
    return chunk;
}

// Takes the lowest idle channel, or doubles the pool: with 64 busy it asks for 128 and returns 64,
// the first new one. Growth ends at 1024.
int MixerAudioBackend::FreeChannel() {
    for (std::size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (!Mix_Playing(int(ch))) return int(ch);
    const int have = int(channelVoice_.size());
    if (have >= kMaxChannels) return -1;
    const int now = Mix_AllocateChannels(std::min(have * 2, kMaxChannels));
    channelVoice_.resize(std::size_t(now), 0);
    return now > have ? have : -1;
}

int MixerAudioBackend::ChannelOf(int voice) const {
    const auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end()) return -1;
    // The channel may have been handed to a newer voice, so the table entry must still carry this
    // id.
    return channelVoice_[std::size_t(it->second)] == voice ? it->second : -1;
}

int MixerAudioBackend::Play(const std::string& clipName, bool loop, float volume) {
    Mix_Chunk* chunk = Chunk(clipName);
    if (!chunk) return -1;
    const int channel = FreeChannel();
    if (channel < 0) {
        LogWarning("audio: all " + std::to_string(channelVoice_.size()) + " channels busy; \"" + clipName +
                   "\" not played");
        return -1;
    }
    // The volume is set before the channel starts so that no first buffer plays at the old one.
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        LogWarning("audio: cannot play \"" + clipName + "\": " + Mix_GetError());
        return -1;
    }
    const int id = nextId_++;
    // The channel was idle, so a voice still recorded here has ended. Its entry must go, or Update
    // would later see the old id and the new one on the same channel.
    const int previous = channelVoice_[std::size_t(channel)];
    if (previous != 0) voiceChannel_.erase(previous);
    channelVoice_[std::size_t(channel)] = id;
    voiceChannel_[id] = channel;
    return id;
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void MixerAudioBackend::Stop(int voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelVoice_[std::size_t(channel)] = 0;
    voiceChannel_.erase(voice);
}

// The extra Mix_Playing test covers a clip that has ended before Update has dropped its voice.
bool MixerAudioBackend::IsPlaying(int voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void MixerAudioBackend::Update(double) {
    // Forget voices whose clips have ended, so the bookkeeping stays as small as what plays.
    for (auto it = voiceChannel_.begin(); it != voiceChannel_.end();) {
        if (!Mix_Playing(it->second)) {
            // Both tables are cleared together; 0 can mean "none" because ids start at 1.
            channelVoice_[std::size_t(it->second)] = 0;
            it = voiceChannel_.erase(it);
        } else {
            ++it;
        }
    }
}

void MixerAudioBackend::SetMuted(bool muted) {
    // Mix_MasterVolume returns the volume it replaces. The test for a negative value keeps a
    // second mute from storing 0 as the volume to return to.
    if (muted && unmutedVolume_ < 0) unmutedVolume_ = Mix_MasterVolume(0);
    if (!muted && unmutedVolume_ >= 0) {
        Mix_MasterVolume(unmutedVolume_);
        unmutedVolume_ = -1;
    }
}

double MixerAudioBackend::ClipLength(const std::string& clipName) {
    const Mix_Chunk* chunk = Chunk(clipName);
    if (!chunk) return 0.0;
    // The chunk is held in the device's format, so bytes / frame size / rate gives seconds: 176400
    // / 4 / 44100 = 1.
    return double(chunk->alen) / double(frameBytes_) / double(frequency_);
}

} // namespace qv
