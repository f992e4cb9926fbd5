#include "runtime/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "runtime/Console.h"
#include "runtime/FileRequest.h"
#include "runtime/Platform.h"

namespace runtime {

namespace {
Audio* currentAudio = nullptr;
double globalOutputLevel = 1.0;
// Read by the mixer's thread: whether its channel ends are wanted (and worth waking the loop for).
std::atomic<bool> mixerEndsWanted{false};

// A fresh channel needs a frame at least before its end counts, so a loop of nothing cannot spin.
constexpr double kShortestEndMs = 1000.0 / 60.0;

double clamp01(double v) {
    if (!(v > 0)) return 0;  // NaN counts as silence
    return std::min(v, 1.0);
}

int mixerLevel(double level) {
    return int(std::lround(clamp01(level) * MIX_MAX_VOLUME));
}

// A chunk of 1024 frames is 23 ms of latency: short enough for a tap to feel direct.
constexpr int kHeardChunkFrames = 1024;
// Nobody hears a headless run and its ends come from the clock, so latency does not matter there; what
// does is that closing the device waits for the mixer's thread to drain about two and a half chunks,
// which with the heard chunk would add some 60 ms to the end of every scripted run.
constexpr int kHeadlessChunkFrames = 128;

bool openMixer(std::string& driver, std::string& error, int chunkFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudioDevice(Audio::SAMPLE_RATE, AUDIO_S16SYS, 2, chunkFrames, nullptr, 0) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "";
    return true;
}
}  // namespace

DecodedSound::~DecodedSound() {
    if (chunk) Mix_FreeChunk(chunk);
}

Audio::Audio(Clock& clock, Output output, Ends ends) : clock_(clock), ends_(ends) {
    currentAudio = this;
    if (output == Output::None) return;
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        console::write(std::string("audio: no MP3 decoder (") + Mix_GetError() + ")");
    mixerInit_ = true;
    std::string error;
    bool ok = false;
    if (output == Output::Default) {
        ok = openMixer(driver_, error, kHeardChunkFrames);
        if (!ok) console::write("audio: no output device (" + error + "), sound runs on the dummy driver");
    }
    if (!ok) {
        // The dummy driver keeps the mixer running, so the game behaves the same with nothing to hear.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok = openMixer(driver_, error, output == Output::Dummy ? kHeadlessChunkFrames : kHeardChunkFrames);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!ok) console::write("audio: cannot open the dummy driver either (" + error + "), sound is off");
    }
    if (!ok) return;
    open_ = true;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        frequency_ = frequency;
        frameBytes_ = channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    }
    Mix_AllocateChannels(CHANNELS);
    mixerEndsWanted = ends_ == Ends::Mixer;
    Mix_ChannelFinished(&Audio::onMixerChannelDone);
    Mix_MasterVolume(mixerLevel(globalOutputLevel));
}

Audio::~Audio() {
    if (open_) {
        for (int s = 0; s < CHANNELS; ++s)
            if (slots_[s].channel) release(s);
        Mix_ChannelFinished(nullptr);
        cache_.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (mixerInit_) Mix_Quit();
    mixerEndsWanted = false;
    currentAudio = nullptr;
}

void Audio::setEnds(Ends ends) {
    ends_ = ends;
    mixerEndsWanted = open_ && ends == Ends::Mixer;
}

Audio* Audio::current() {
    return currentAudio;
}

void Audio::setOutputLevel(double level) {
    if (std::isnan(level)) return;
    globalOutputLevel = clamp01(level);
    if (currentAudio && currentAudio->open_) Mix_MasterVolume(mixerLevel(globalOutputLevel));
}

double Audio::outputLevel() {
    return globalOutputLevel;
}

void Audio::pauseOutput() {
    if (outputPaused_) return;
    pausedAt_ = clock_.now();
    outputPaused_ = true;
    for (auto& slot : slots_) slot.endTimer.cancel();
    if (open_) Mix_Pause(-1);
}

void Audio::resumeOutput() {
    if (!outputPaused_) return;
    pausedTotal_ += std::max(0.0, clock_.now() - pausedAt_);
    outputPaused_ = false;
    if (open_) Mix_Resume(-1);
    for (int s = 0; s < CHANNELS; ++s)
        if (auto& ch = slots_[s].channel) {
            double remaining = (ch->data_ ? ch->data_->lengthMs : 0) - ch->position();
            if (ends_ == Ends::Clock || remaining <= 0) scheduleEnd(s, remaining);
        }
}

double Audio::channelTime() const {
    return (outputPaused_ ? pausedAt_ : clock_.now()) - pausedTotal_;
}

std::uint32_t Audio::wakeEventType() {
    static const std::uint32_t type = SDL_RegisterEvents(1);
    return type;
}

void Audio::onMixerChannelDone(int channel) {
    // The mixer's thread, inside its lock: only record the end and wake the main loop.
    Audio* audio = currentAudio;
    if (!audio || channel < 0 || channel >= CHANNELS || !mixerEndsWanted) return;
    {
        std::lock_guard<std::mutex> lock(audio->mutex_);
        audio->mixerEnds_.emplace_back(channel, audio->mixerGeneration_[channel]);
    }
    SDL_Event ev{};
    ev.type = wakeEventType();
    SDL_PushEvent(&ev);
}

void Audio::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(fn));
}

bool Audio::hasPending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !mixerEnds_.empty() || !posted_.empty();
}

void Audio::deliver() {
    std::vector<std::pair<int, std::uint64_t>> ends;
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ends.swap(mixerEnds_);
        posted.swap(posted_);
    }
    // The ends were reported with the mixer's lock held; the game's reaction runs here, with no lock.
    if (ends_ == Ends::Mixer)
        for (auto [slot, generation] : ends) ended(slot, generation);
    for (auto& fn : posted) fn();
}

int Audio::playingChannels() const {
    return int(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.channel != nullptr; }));
}

int Audio::freeSlot() const {
    for (int s = 0; s < CHANNELS; ++s)
        if (!slots_[s].channel) return s;
    return -1;
}

bool Audio::start(const SoundChannelPtr& channel, Mix_Chunk* chunk, double remainingMs) {
    if (!open_) return false;
    int s = freeSlot();
    if (s < 0) return false;
    Slot& slot = slots_[s];
    ++slot.generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mixerGeneration_[s] = slot.generation;
    }
    channel->slot_ = s;
    channel->apply();  // the level goes on before the first sample does
    if (chunk && chunk->alen > 0) {
        if (Mix_PlayChannel(s, chunk, 0) < 0) {
            channel->slot_ = -1;
            return false;
        }
        if (outputPaused_) Mix_Pause(s);
    }
    slot.channel = channel;
    channel->startedAt_ = channelTime();
    // Nothing left to play reaches the mixer not at all, so its end comes from the clock in every mode.
    bool nothingToPlay = !chunk || chunk->alen == 0;
    if ((ends_ == Ends::Clock || nothingToPlay) && !outputPaused_) scheduleEnd(s, remainingMs);
    return true;
}

void Audio::scheduleEnd(int s, double remainingMs) {
    Slot& slot = slots_[s];
    std::uint64_t generation = slot.generation;
    slot.endTimer = clock_.setTimeout(std::max(remainingMs, kShortestEndMs), [this, s, generation] {
        // The clock decides, so the mixer's channel may still hold the last samples: halt it with the end.
        ended(s, generation);
    });
}

void Audio::ended(int s, std::uint64_t generation) {
    if (s < 0 || s >= CHANNELS) return;
    Slot& slot = slots_[s];
    if (slot.generation != generation || !slot.channel) return;  // stopped, or a later sound
    SoundChannelPtr channel = slot.channel;
    double length = channel->data_ ? channel->data_->lengthMs : 0;
    release(s);
    channel->stoppedAt_ = length;
    Event e(SoundEvent::SOUND_COMPLETE);
    channel->dispatchEvent(e);
}

void Audio::release(int s) {
    Slot& slot = slots_[s];
    SoundChannelPtr channel = std::move(slot.channel);
    slot.channel.reset();
    slot.endTimer.cancel();
    if (channel) {
        channel->stoppedAt_ = channel->position();
        channel->slot_ = -1;
    }
    // Halting reports the end on this thread, with this slot already free: deliver() drops it.
    if (open_) Mix_HaltChannel(s);
}

void Audio::setDecodeCache(bool on) {
    cacheOn_ = on;
    if (!on) cache_.clear();
}

std::shared_ptr<DecodedSound> Audio::decode(const std::string& path, std::string& error) {
    if (!open_) {
        error = "no audio output";
        return nullptr;
    }
    std::string key = path.empty() || path[0] == '/' ? path : platform::applicationDirectory() + path;
    if (cacheOn_) {
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
    }
    FileResult file = fileSource().read(path);
    if (!file.ok) {
        error = file.error.empty() ? "cannot read " + path : file.error;
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), int(file.bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        error = "cannot decode " + path + ": " + Mix_GetError();
        return nullptr;
    }
    double ms = double(chunk->alen) / frameBytes_ * 1000.0 / frequency_;
    auto data = std::make_shared<DecodedSound>(chunk, ms);
    if (cacheOn_) cache_[key] = data;
    return data;
}

// ---------------------------------------------------------------------------------------------------------

SoundPtr Sound::load(const std::string& path) {
    SoundPtr sound(new Sound());
    sound->url_ = path;
    Audio* audio = Audio::current();
    // Without any output nothing can be decoded, and nothing is wrong with the file: no error to report.
    if (!audio || !audio->isOpen()) return sound;
    std::string error;
    sound->data_ = audio->decode(path, error);
    if (!sound->data_) {
        std::weak_ptr<Sound> weak = sound;
        audio->post([weak, error] {
            auto s = weak.lock();
            if (!s) return;
            if (!s->hasEventListener(SoundEvent::IO_ERROR)) {
                console::write("sound: " + error);
                return;
            }
            IOErrorEvent e(error);
            s->dispatchEvent(e);
        });
    }
    return sound;
}

SoundPtr Sound::fromDecoded(std::shared_ptr<DecodedSound> data, std::string url) {
    SoundPtr sound(new Sound());
    sound->url_ = std::move(url);
    sound->data_ = std::move(data);
    return sound;
}

double Sound::length() const {
    return data_ ? data_->lengthMs : 0;
}

SoundChannelPtr Sound::play(double startMs, double level, double pan) {
    Audio* audio = Audio::current();
    if (!data_ || !audio || !audio->isOpen()) return nullptr;
    SoundChannelPtr channel(new SoundChannel());
    channel->data_ = data_;
    // A start past the end plays nothing and sits at the end.
    channel->startMs_ = std::isfinite(startMs) ? std::clamp(startMs, 0.0, data_->lengthMs) : 0.0;
    channel->level_ = clamp01(level);
    channel->pan_ = std::isfinite(pan) ? std::clamp(pan, -1.0, 1.0) : 0.0;
    // The channel plays a view of the shared samples from the start position on; whole frames only.
    Mix_Chunk* full = data_->chunk;
    Uint64 frame = Uint64(channel->startMs_ * audio->frequency_ / 1000.0);
    Uint64 offset = std::min<Uint64>(frame * Uint64(audio->frameBytes_), full->alen);
    channel->view_ = new Mix_Chunk{0, full->abuf + offset, Uint32(full->alen - offset), MIX_MAX_VOLUME};
    double remaining = data_->lengthMs - channel->startMs_;
    if (!audio->start(channel, channel->view_, remaining)) return nullptr;
    return channel;
}

void Sound::close() {
    data_.reset();
}

// ---------------------------------------------------------------------------------------------------------

SoundChannel::~SoundChannel() {
    // Never playing here: a playing channel is held by its slot, and release() halts it first.
    delete view_;
}

double SoundChannel::position() const {
    if (slot_ < 0) return stoppedAt_;
    Audio* audio = Audio::current();
    double length = data_ ? data_->lengthMs : 0;
    double at = startMs_ + (audio ? audio->channelTime() - startedAt_ : 0);
    return std::min(at, length);
}

void SoundChannel::setLevel(double level, double pan) {
    level_ = clamp01(level);
    pan_ = std::isfinite(pan) ? std::clamp(pan, -1.0, 1.0) : 0.0;
    apply();
}

void SoundChannel::apply() {
    if (slot_ < 0) return;
    Mix_Volume(slot_, mixerLevel(level_));
    // Centre needs no panning effect; setting 255/255 removes one that an earlier pan added.
    int left = int(std::lround(255 * std::min(1.0, 1.0 - pan_)));
    int right = int(std::lround(255 * std::min(1.0, 1.0 + pan_)));
    if (pan_ != 0 || panned_) Mix_SetPanning(slot_, Uint8(left), Uint8(right));
    panned_ = pan_ != 0;
}

void SoundChannel::stop() {
    Audio* audio = Audio::current();
    if (slot_ < 0 || !audio) return;
    audio->release(slot_);
}

}  // namespace runtime
