#include "runtime/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "runtime/Console.h"
#include "runtime/FileRequest.h"
#include "runtime/MixerLibrary.h"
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
    if (mixer::api().openAudioDevice(Audio::SAMPLE_RATE, AUDIO_S16SYS, 2, chunkFrames, nullptr, 0) != 0) {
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
    if (chunk) mixer::api().freeChunk(chunk);
    if (music) mixer::api().freeMusic(music);
}

std::size_t DecodedSound::heldBytes() const {
    return (chunk ? chunk->alen : 0) + file.size();
}

const char* Audio::stateName(State state) {
    switch (state) {
        case State::Closed:
            return "closed";
        case State::Opening:
            return "opening";
        case State::Open:
            return "open";
        case State::Off:
            return "off";
    }
    return "off";
}

Audio::Audio(Clock& clock, Output output, Ends ends, Start start)
    : clock_(clock), output_(output), ends_(ends), start_(start) {
    currentAudio = this;
    wakeEventType();  // registered here, before another thread may ask for it
    if (output == Output::None) {
        state_ = State::Off;
        return;
    }
    if (start == Start::AtOnce) openNow();
}

// Runs wherever the opening runs: it touches nothing of the Audio object.
Audio::Opened Audio::openDevice(Output output) {
    Uint64 began = SDL_GetPerformanceCounter();
    Opened o = openDeviceNow(output);
    o.ms = double(SDL_GetPerformanceCounter() - began) * 1000.0 / double(SDL_GetPerformanceFrequency());
    return o;
}

Audio::Opened Audio::openDeviceNow(Output output) {
    Opened o;
    std::string error;
    if (!mixer::load(error)) {
        o.notes.push_back("audio: the mixer library cannot be loaded (" + error + "), sound is off");
        return o;
    }
    const mixer::Api& mix = mixer::api();
    if ((mix.init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        o.notes.push_back(std::string("audio: no MP3 decoder (") + Mix_GetError() + ")");
    bool ok = false;
    if (output == Output::Default) {
        ok = openMixer(o.driver, error, kHeardChunkFrames);
        if (!ok) o.notes.push_back("audio: no output device (" + error + "), sound runs on the dummy driver");
    }
    if (!ok) {
        // The dummy driver keeps the mixer running, so the game behaves the same with nothing to hear.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok = openMixer(o.driver, error, output == Output::Dummy ? kHeadlessChunkFrames : kHeardChunkFrames);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!ok)
            o.notes.push_back("audio: cannot open the dummy driver either (" + error + "), sound is off");
    }
    if (!ok) {
        mix.quit();
        return o;
    }
    o.ok = true;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (mix.querySpec(&frequency, &format, &channels) != 0) {
        o.frequency = frequency;
        o.frameBytes = channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    }
    mix.allocateChannels(CHANNELS);
    return o;
}

void Audio::applyOpened(const Opened& opened) {
    for (const auto& note : opened.notes) console::write(note);
    if (!opened.ok) return;
    // How long the opening took, for whoever looks at the start closely (--verbose).
    char took[160];
    std::snprintf(took, sizeof took, "audio: open on the %s driver after %.0f ms%s", opened.driver.c_str(),
                  opened.ms, start_ == Start::LateInBackground ? " on its own thread" : "");
    if (log::verbose()) console::write(took, log::Level::Debug);
    open_ = true;
    state_ = State::Open;
    driver_ = opened.driver;
    frequency_ = opened.frequency;
    frameBytes_ = opened.frameBytes;
    const mixer::Api& mix = mixer::api();
    mixerEndsWanted = ends_ == Ends::Mixer;
    mix.channelFinished(&Audio::onMixerChannelDone);
    mix.hookMusicFinished(&Audio::onMixerMusicDone);
    mix.masterVolume(mixerLevel(globalOutputLevel));
    if (outputPaused_) mix.pause(-1);
}

void Audio::openNow() {
    if (state_ == State::Closed) {
        openTimer_.cancel();
        applyOpened(openDevice(output_));
        if (!open_) state_ = State::Off;
    }
    // An opening under way on its thread: wait for it and take what it did.
    collect(true);
    // What waited for the output is decoded here now.
    std::vector<std::tuple<std::string, std::string, bool>> waiting;
    for (auto& [key, r] : requests_) waiting.emplace_back(key, r.path, r.stream);
    for (auto& [key, path, stream] : waiting) {
        if (!open_) {
            resolve(key, nullptr, "");
            continue;
        }
        Decoding d = readForDecoding(key, path, stream);
        if (d.read) decodeInto(d, frequency_, frameBytes_);
        resolve(key, d.data, d.error);
    }
}

Audio::~Audio() {
    if (opener_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_.cancel = true;
        }
        opener_.join();
        // An output its thread opened after the last collect() is closed below as well.
        std::lock_guard<std::mutex> lock(mutex_);
        if (job_.opened && !job_.handedOver && job_.result.ok) open_ = true;
    }
    // Channels still waiting never start.
    for (auto& [key, r] : requests_)
        for (auto& channel : r.channels) channel->waiting_ = false;
    requests_.clear();
    if (open_) {
        for (int s = 0; s < int(slots_.size()); ++s)
            if (slots_[s].channel) release(s);
        mixer::api().channelFinished(nullptr);
        mixer::api().hookMusicFinished(nullptr);
        cache_.clear();
        mixer::api().closeAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixer::api().quit();
    }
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
    if (!currentAudio || !currentAudio->open_) return;
    mixer::api().masterVolume(mixerLevel(globalOutputLevel));
    // The master level leaves the stream alone: its own level carries the output level.
    if (auto& streaming = currentAudio->slots_[STREAM_SLOT].channel) streaming->apply();
}

double Audio::outputLevel() {
    return globalOutputLevel;
}

void Audio::pauseOutput() {
    if (outputPaused_) return;
    pausedAt_ = clock_.now();
    outputPaused_ = true;
    for (auto& slot : slots_) slot.endTimer.cancel();
    if (!open_) return;
    mixer::api().pause(-1);
    mixer::api().pauseMusic();
}

void Audio::resumeOutput() {
    if (!outputPaused_) return;
    pausedTotal_ += std::max(0.0, clock_.now() - pausedAt_);
    outputPaused_ = false;
    if (open_) {
        mixer::api().resume(-1);
        mixer::api().resumeMusic();
    }
    for (int s = 0; s < int(slots_.size()); ++s)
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
    if (channel >= 0 && channel < CHANNELS) reportMixerEnd(channel);
}

void Audio::onMixerMusicDone() {
    reportMixerEnd(STREAM_SLOT);
}

void Audio::reportMixerEnd(int slot) {
    // The mixer's thread, inside its lock: only record the end and wake the main loop.
    Audio* audio = currentAudio;
    if (!audio || !mixerEndsWanted) return;
    {
        std::lock_guard<std::mutex> lock(audio->mutex_);
        audio->mixerEnds_.emplace_back(slot, audio->mixerGeneration_[slot]);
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
    bool opening =
        opener_.joinable() && ((job_.opened && !job_.handedOver) || !job_.decoded.empty() || job_.finished);
    return opening || !mixerEnds_.empty() || !posted_.empty();
}

void Audio::deliver() {
    collect(false);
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

bool Audio::startStream(const SoundChannelPtr& channel) {
    if (!open_) return false;
    // The stream plays one sound: the one there stops, silently, as stop() would have it.
    if (slots_[STREAM_SLOT].channel) release(STREAM_SLOT);
    const auto& data = channel->data_;
    Slot& slot = slots_[STREAM_SLOT];
    ++slot.generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mixerGeneration_[STREAM_SLOT] = slot.generation;
    }
    channel->slot_ = STREAM_SLOT;
    channel->apply();  // the level goes on before the first sample does
    double remainingMs = data->lengthMs - channel->startMs_;
    bool nothingToPlay = remainingMs <= 0;
    if (!nothingToPlay) {
        // Once through, from the start position; the decoder seeks there before the first sample.
        if (mixer::api().fadeInMusicPos(data->music, 0, 0, channel->startMs_ / 1000.0) != 0) {
            channel->slot_ = -1;
            return false;
        }
        if (outputPaused_) mixer::api().pauseMusic();
    }
    slot.channel = channel;
    channel->startedAt_ = channelTime();
    if ((ends_ == Ends::Clock || nothingToPlay) && !outputPaused_) scheduleEnd(STREAM_SLOT, remainingMs);
    return true;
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
        if (mixer::api().playChannel(s, chunk, 0) < 0) {
            channel->slot_ = -1;
            return false;
        }
        if (outputPaused_) mixer::api().pause(s);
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
    if (s < 0 || s >= int(slots_.size())) return;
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
    if (!open_) return;
    if (s == STREAM_SLOT)
        mixer::api().haltMusic();
    else
        mixer::api().haltChannel(s);
}

void Audio::setDecodeCache(bool on) {
    cacheOn_ = on;
    if (!on) cache_.clear();
}

std::string Audio::keyOf(const std::string& path, bool stream) const {
    std::string file = path.empty() || path[0] == '/' ? path : platform::applicationDirectory() + path;
    // A file streamed and the same file decoded are two things to hold.
    return stream ? file + "\n(streamed)" : file;
}

Audio::Decoding Audio::readForDecoding(const std::string& key, const std::string& path, bool stream) const {
    Decoding d;
    d.key = key;
    d.path = path;
    d.stream = stream;
    FileResult file = fileSource().read(path);
    if (!file.ok) {
        d.error = file.error.empty() ? "cannot read " + path : file.error;
        return d;
    }
    d.read = true;
    d.bytes = std::move(file.bytes);
    return d;
}

// Runs wherever the opening runs; the mixer is open.
void Audio::decodeInto(Decoding& d, int frequency, int frameBytes) {
    if (d.stream) {
        // Nothing is decoded yet: the decoder reads the file's bytes, kept with it, as the stream plays.
        auto data = std::make_shared<DecodedSound>(std::move(d.bytes));
        d.bytes = std::string();
        SDL_RWops* rw = SDL_RWFromConstMem(data->file.data(), int(data->file.size()));
        data->music = rw ? mixer::api().loadMUS_RW(rw, 1) : nullptr;
        if (!data->music) {
            d.error = "cannot decode " + d.path + ": " + Mix_GetError();
            return;
        }
        double seconds = mixer::api().musicDuration(data->music);
        data->lengthMs = seconds > 0 ? seconds * 1000.0 : 0;
        d.data = std::move(data);
        return;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(d.bytes.data(), int(d.bytes.size()));
    Mix_Chunk* chunk = rw ? mixer::api().loadWAV_RW(rw, 1) : nullptr;
    d.bytes.clear();
    d.bytes.shrink_to_fit();
    if (!chunk) {
        d.error = "cannot decode " + d.path + ": " + Mix_GetError();
        return;
    }
    double ms = double(chunk->alen) / frameBytes * 1000.0 / frequency;
    d.data = std::make_shared<DecodedSound>(chunk, ms);
}

std::shared_ptr<DecodedSound> Audio::decode(const std::string& path, std::string& error, bool stream) {
    if (state_ == State::Closed || state_ == State::Opening) openNow();
    if (!open_) {
        error = "no audio output";
        return nullptr;
    }
    std::string key = keyOf(path, stream);
    if (cacheOn_) {
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
    }
    Decoding d = readForDecoding(key, path, stream);
    if (d.read) decodeInto(d, frequency_, frameBytes_);
    if (!d.data) {
        error = d.error;
        return nullptr;
    }
    if (cacheOn_) cache_[key] = d.data;
    return d.data;
}

void Audio::request(const std::shared_ptr<Sound>& sound, const std::string& path, bool stream) {
    std::string key = keyOf(path, stream);
    sound->key_ = key;
    sound->waiting_ = true;
    auto [it, added] = requests_.try_emplace(key);
    it->second.path = path;
    it->second.stream = stream;
    it->second.sounds.push_back(sound);
    if (!added) return;
    if (state_ == State::Closed) {
        scheduleOpen();
    } else if (state_ == State::Opening && opener_.joinable()) {
        // Asked for while the thread opens: it decodes this one too, or collect() does once it is done.
        Decoding d = readForDecoding(key, path, stream);
        std::lock_guard<std::mutex> lock(mutex_);
        job_.toDecode.push_back(std::move(d));
    }
}

void Audio::scheduleOpen() {
    if (openTimer_.pending()) return;
    openTimer_ = clock_.setTimeout(LATE_OPEN_DELAY_MS, [this] { beginOpen(); });
}

void Audio::beginOpen() {
    if (state_ != State::Closed) return;
    if (start_ != Start::LateInBackground) {
        openNow();
        return;
    }
    state_ = State::Opening;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = Job{};
        for (auto& [key, r] : requests_) job_.toDecode.push_back(readForDecoding(key, r.path, r.stream));
    }
    opener_ = std::thread([this, output = output_] {
        Opened opened = openDevice(output);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_.result = opened;
            job_.opened = true;
        }
        for (;;) {
            Decoding d;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!opened.ok || job_.cancel || job_.toDecode.empty()) {
                    job_.finished = true;
                    break;
                }
                d = std::move(job_.toDecode.front());
                job_.toDecode.pop_front();
            }
            if (d.read) decodeInto(d, opened.frequency, opened.frameBytes);
            std::lock_guard<std::mutex> lock(mutex_);
            job_.decoded.push_back(std::move(d));
        }
        // The loop may be asleep: wake it to take over.
        SDL_Event ev{};
        ev.type = wakeEventType();
        SDL_PushEvent(&ev);
        // SDL keeps its error text per thread; a thread SDL did not start frees it itself.
        SDL_TLSCleanup();
    });
}

void Audio::collect(bool wait) {
    if (!opener_.joinable()) return;
    if (wait) opener_.join();
    Opened opened;
    bool apply = false, finished = false;
    std::vector<Decoding> decoded;
    std::deque<Decoding> leftover;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (job_.opened && !job_.handedOver) {
            opened = job_.result;
            job_.handedOver = apply = true;
        }
        decoded.swap(job_.decoded);
        finished = job_.finished;
        if (finished) leftover.swap(job_.toDecode);
    }
    if (apply) applyOpened(opened);
    for (auto& d : decoded) resolve(d.key, d.data, d.error);
    if (!finished) return;
    if (opener_.joinable()) opener_.join();
    if (!open_) state_ = State::Off;
    // Asked for after the thread took its last file: decoded here.
    for (auto& d : leftover) {
        if (open_ && d.read) decodeInto(d, frequency_, frameBytes_);
        resolve(d.key, d.data, open_ ? d.error : "");
    }
}

void Audio::resolve(const std::string& key, const std::shared_ptr<DecodedSound>& data,
                    const std::string& error) {
    auto node = requests_.extract(key);
    if (node.empty()) return;
    Request& r = node.mapped();
    if (data && cacheOn_) cache_[key] = data;
    for (auto& weak : r.sounds) {
        auto sound = weak.lock();
        if (!sound || !sound->waiting_) continue;  // gone, or closed meanwhile
        sound->waiting_ = false;
        sound->data_ = data;
        if (data || error.empty()) continue;
        // Without an output nothing is wrong with the file: only a file that failed to decode reports.
        post([weak, error] {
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
    for (auto& channel : r.channels) {
        if (!channel->waiting_) continue;  // stopped meanwhile
        channel->waiting_ = false;
        channel->data_ = data;
        if (!data || !startChannel(channel)) channel->stoppedAt_ = channel->startMs_;
    }
}

bool Audio::startChannel(const SoundChannelPtr& channel) {
    const auto& data = channel->data_;
    // A start past the end plays nothing and sits at the end.
    channel->startMs_ = std::clamp(channel->startMs_, 0.0, data->lengthMs);
    if (data->streamed()) return startStream(channel);
    // The channel plays a view of the shared samples from the start position on; whole frames only.
    Mix_Chunk* full = data->chunk;
    Uint64 frame = Uint64(channel->startMs_ * frequency_ / 1000.0);
    Uint64 offset = std::min<Uint64>(frame * Uint64(frameBytes_), full->alen);
    delete channel->view_;
    channel->view_ = new Mix_Chunk{0, full->abuf + offset, Uint32(full->alen - offset), MIX_MAX_VOLUME};
    return start(channel, channel->view_, data->lengthMs - channel->startMs_);
}

// ---------------------------------------------------------------------------------------------------------

SoundPtr Sound::load(const std::string& path, Load how) {
    SoundPtr sound(new Sound());
    sound->url_ = path;
    sound->streamed_ = how == Load::Streamed;
    Audio* audio = Audio::current();
    // Without any output nothing can be decoded, and nothing is wrong with the file: no error to report.
    if (!audio || audio->state() == Audio::State::Off) return sound;
    if (audio->state() != Audio::State::Open) {
        audio->request(sound, path, sound->streamed_);
        return sound;
    }
    std::string error;
    sound->data_ = audio->decode(path, error, sound->streamed_);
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
    sound->streamed_ = sound->data_ && sound->data_->streamed();
    return sound;
}

double Sound::length() const {
    return data_ ? data_->lengthMs : 0;
}

SoundChannelPtr Sound::play(double startMs, double level, double pan) {
    Audio* audio = Audio::current();
    if (!audio || (!data_ && !waiting_)) return nullptr;
    if (!waiting_ && !audio->isOpen()) return nullptr;
    SoundChannelPtr channel(new SoundChannel());
    channel->startMs_ = std::isfinite(startMs) ? std::max(startMs, 0.0) : 0.0;
    channel->level_ = clamp01(level);
    channel->pan_ = std::isfinite(pan) ? std::clamp(pan, -1.0, 1.0) : 0.0;
    if (waiting_) {
        // Played before the output opened: it starts from here when its data comes.
        auto it = audio->requests_.find(key_);
        if (it == audio->requests_.end()) return nullptr;
        channel->waiting_ = true;
        channel->key_ = key_;
        channel->stoppedAt_ = channel->startMs_;
        it->second.channels.push_back(channel);
        return channel;
    }
    channel->data_ = data_;
    if (!audio->startChannel(channel)) return nullptr;
    return channel;
}

void Sound::close() {
    data_.reset();
    waiting_ = false;
}

// ---------------------------------------------------------------------------------------------------------

SoundChannel::~SoundChannel() {
    // Never playing here: a playing channel is held by its slot, and release() halts it first.
    delete view_;
}

double SoundChannel::position() const {
    if (waiting_) return startMs_;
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
    if (slot_ == Audio::STREAM_SLOT) {
        // The mixer's master level does not reach the stream: the output level is applied here.
        mixer::api().volumeMusic(mixerLevel(level_ * Audio::outputLevel()));
        return;
    }
    mixer::api().volume(slot_, mixerLevel(level_));
    // Centre needs no panning effect; setting 255/255 removes one that an earlier pan added.
    int left = int(std::lround(255 * std::min(1.0, 1.0 - pan_)));
    int right = int(std::lround(255 * std::min(1.0, 1.0 + pan_)));
    if (pan_ != 0 || panned_) mixer::api().setPanning(slot_, Uint8(left), Uint8(right));
    panned_ = pan_ != 0;
}

void SoundChannel::stop() {
    if (waiting_) {
        // It never started: it stays where it would have begun.
        waiting_ = false;
        if (Audio* audio = Audio::current()) {
            auto it = audio->requests_.find(key_);
            if (it != audio->requests_.end()) std::erase(it->second.channels, shared_from_this());
        }
        return;
    }
    Audio* audio = Audio::current();
    if (slot_ < 0 || !audio) return;
    audio->release(slot_);
}

}  // namespace runtime
