#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Clock.h"
#include "runtime/Event.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace runtime {

class Sound;
class SoundChannel;
using SoundPtr = std::shared_ptr<Sound>;
using SoundChannelPtr = std::shared_ptr<SoundChannel>;

namespace SoundEvent {
// A channel's sound reached its end (not sent for stop()). Arrives on the main loop.
inline constexpr const char* SOUND_COMPLETE = "soundComplete";
// A sound resource could not be loaded; an IOErrorEvent, arriving on the main loop after load().
inline constexpr const char* IO_ERROR = "ioError";
}  // namespace SoundEvent

// One file ready to play, shared by every resource of that file: either its samples decoded whole in the
// mixer's output format (`chunk`), or, for a streamed sound, the file's own bytes and the mixer's decoder
// over them (`music`), which decodes as it plays.
struct DecodedSound {
    DecodedSound(Mix_Chunk* c, double ms) : chunk(c), lengthMs(ms) {}
    // A streamed sound; `music` is set once the decoder is opened over `file`.
    explicit DecodedSound(std::string bytes) : file(std::move(bytes)) {}
    ~DecodedSound();
    DecodedSound(const DecodedSound&) = delete;
    DecodedSound& operator=(const DecodedSound&) = delete;
    bool streamed() const { return music != nullptr; }
    // The bytes this holds: the samples, or the file and none of its samples.
    std::size_t heldBytes() const;
    Mix_Chunk* chunk = nullptr;
    _Mix_Music* music = nullptr;
    std::string file;  // read by the decoder while it plays: it must not move
    double lengthMs = 0;
};

// The audio output: the device, the mixer with its channels and the global output level. Game code reaches
// it through Runtime::instance().audio(), and the sound resources and channels below find it themselves.
//
// It opens at once, or late: the mixer's library, its decoders and the device are what a start needs
// least and costs most of, so the game's own run opens them a moment after the first sound is asked for
// (LATE_OPEN_DELAY_MS of program time, by when the frames that asked for it are shown), in the window on a
// thread of its own (a device that fails to open takes its time there, not the loop's). Sounds loaded and
// played before are not lost: each channel waits, counted as playing at its start position, and starts
// from there once its file is decoded; the files asked for before are decoded on that thread too.
//
// Channel time follows the program clock (virtual in headless runs), so positions are exact on it. Where a
// channel's end comes from is chosen once: the mixer's own report in the window (it is what the player
// hears), the program clock in headless runs (so a script gives the same result however fast the machine is).
//
// A long sound (the music) is better streamed than decoded whole: 92 s of stereo samples are 16 MB held for
// the whole run, where the file is under 1 MB, and decoding it all is a long stall. A resource loaded as
// Sound::Load::Streamed keeps the file's bytes and plays on the mixer's one music stream, decoded as it
// plays; its channel behaves as any other (level, pause with the output, stop, soundComplete, position).
// There is one stream: a streamed channel started while another plays takes the stream over, and the
// other stops as if stop() were called. The mixer plays the stream centred, whatever its channel's pan.
class Audio {
  public:
    static constexpr int CHANNELS = 16;
    // The slot of the streamed channel, after the mixer's channels.
    static constexpr int STREAM_SLOT = CHANNELS;
    static constexpr int SAMPLE_RATE = 44100;

    enum class Output {
        Default,  // the system's output device; the dummy driver when there is none
        Dummy,    // SDL's dummy driver: the mixer runs, nothing is heard
        None,     // no device at all: every sound stays silent
    };
    enum class Ends { Mixer, Clock };
    enum class Start {
        AtOnce,            // the constructor opens the output
        Late,              // opens LATE_OPEN_DELAY_MS after the first sound is asked for, on the main loop
        LateInBackground,  // the same on a thread of its own; the loop is woken when it is done
    };
    enum class State { Closed, Opening, Open, Off };
    static constexpr double LATE_OPEN_DELAY_MS = 100;

    Audio(Clock& clock, Output output, Ends ends, Start start = Start::AtOnce);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The audio of the runtime that exists now; null without one.
    static Audio* current();

    // Open: sounds decode and play; Off: there is no output (none asked for, or none could be opened).
    State state() const { return state_; }
    static const char* stateName(State state);
    bool isOpen() const { return open_; }
    // Opens the output now if it is still to open, waits for an opening under way and starts what waited
    // for it. Whoever needs the output at once calls it (decode() does); the loop never does.
    void openNow();
    // The SDL audio driver in use ("pulseaudio", "dummy", ...); empty when no device is open.
    const std::string& driver() const { return driver_; }
    Ends ends() const { return ends_; }
    // Tests switch where channel ends come from to exercise the mixer's report on virtual time.
    void setEnds(Ends ends);

    // The process-wide master level (0 to 1) on top of every channel; 1 until set. It lasts across
    // runtimes, so it can be set before the device opens.
    static void setOutputLevel(double level);
    static double outputLevel();

    // Pauses every channel where it is (the window losing the foreground), and resumes them.
    void pauseOutput();
    void resumeOutput();
    bool outputPaused() const { return outputPaused_; }

    // Runs on the main loop what the mixer's thread and the loaders handed over: channel ends, load errors.
    void deliver();
    // True when something waits for deliver(); the window loop wakes for it.
    bool hasPending() const;
    // The SDL event type the mixer's thread pushes to wake the window loop.
    static std::uint32_t wakeEventType();

    // Channels playing, the streamed one included.
    int playingChannels() const;
    // Program time in ms as channels see it: the clock, less the time the output was paused.
    double channelTime() const;

    // Decoded data of a file (cached by path when caching is on), or with `stream` its bytes ready to stream;
    // null with an error when it cannot be had. Opens the output first if it is not open yet.
    std::shared_ptr<DecodedSound> decode(const std::string& path, std::string& error, bool stream = false);
    // Decoding a file once and sharing it saves the decode on every play; the benchmark turns it off to
    // measure what a play costs without it.
    void setDecodeCache(bool on);
    bool decodeCache() const { return cacheOn_; }

  private:
    friend class SoundChannel;
    friend class Sound;
    struct Slot {
        std::shared_ptr<SoundChannel> channel;  // set while it plays
        std::uint64_t generation = 0;
        TimerHandle endTimer;
    };
    // A file asked for before the output was open: the resources that load it and the channels played from
    // it meanwhile, in the order they were played.
    struct Request {
        std::string path;
        bool stream = false;
        std::vector<std::weak_ptr<Sound>> sounds;
        std::vector<SoundChannelPtr> channels;
    };
    // What the opening found out, on whichever thread it ran.
    struct Opened {
        bool ok = false;
        std::string driver;
        int frequency = SAMPLE_RATE;
        int frameBytes = 4;
        std::vector<std::string> notes;  // console lines, written on the main loop
        double ms = 0;                   // how long the library, the decoders and the device took
    };
    // A file's bytes to decode on the opening's thread, and what came of it.
    struct Decoding {
        std::string key;
        std::string path;
        bool stream = false;
        bool read = false;
        std::string error;
        std::string bytes;
        std::shared_ptr<DecodedSound> data;
    };
    // What the opening's thread and the main loop share, under mutex_.
    struct Job {
        std::deque<Decoding> toDecode;
        std::vector<Decoding> decoded;
        bool opened = false;  // result holds the opening's outcome
        bool handedOver = false;
        bool finished = false;  // nothing more comes: the thread may be joined
        bool cancel = false;
        Opened result;
    };
    static Opened openDevice(Output output);
    static Opened openDeviceNow(Output output);
    static void decodeInto(Decoding& d, int frequency, int frameBytes);
    // Routes a load made before the output opened; the resource waits for its data.
    void request(const std::shared_ptr<Sound>& sound, const std::string& path, bool stream);
    void scheduleOpen();
    void beginOpen();
    void applyOpened(const Opened& opened);
    // Hands the decoded data to the resources and channels that waited for it.
    void resolve(const std::string& key, const std::shared_ptr<DecodedSound>& data, const std::string& error);
    // Takes over what the opening's thread finished; joins it when it is done.
    void collect(bool wait);
    Decoding readForDecoding(const std::string& key, const std::string& path, bool stream) const;
    std::string keyOf(const std::string& path, bool stream) const;
    // Starts a channel whose data is there, from its start position; false when it cannot play.
    bool startChannel(const SoundChannelPtr& channel);
    // A free slot index, or -1.
    int freeSlot() const;
    // Starts the channel on a free slot; false when there is none or the mixer refuses.
    bool start(const SoundChannelPtr& channel, Mix_Chunk* chunk, double remainingMs);
    // Starts a streamed channel on the stream, taking it over from the one playing there.
    bool startStream(const SoundChannelPtr& channel);
    // Frees the slot of a channel that stopped or ended; halts the mixer's channel.
    void release(int slot);
    void ended(int slot, std::uint64_t generation);
    void scheduleEnd(int slot, double remainingMs);
    void post(std::function<void()> fn);
    static void onMixerChannelDone(int channel);
    static void onMixerMusicDone();
    static void reportMixerEnd(int slot);

    Clock& clock_;
    Output output_;
    Ends ends_;
    Start start_;
    State state_ = State::Closed;
    bool open_ = false;
    std::string driver_;
    int frequency_ = SAMPLE_RATE;
    int frameBytes_ = 4;
    bool outputPaused_ = false;
    double pausedAt_ = 0;
    double pausedTotal_ = 0;
    std::array<Slot, CHANNELS + 1> slots_{};  // the mixer's channels, then the stream
    std::map<std::string, std::shared_ptr<DecodedSound>> cache_;
    bool cacheOn_ = true;
    std::map<std::string, Request> requests_;
    TimerHandle openTimer_;
    std::thread opener_;
    Job job_;  // under mutex_

    // Filled from the mixer's thread; emptied by deliver() on the main loop.
    mutable std::mutex mutex_;
    std::vector<std::pair<int, std::uint64_t>> mixerEnds_;
    std::vector<std::function<void()>> posted_;
    std::array<std::uint64_t, CHANNELS + 1> mixerGeneration_{};  // read by the mixer's thread under mutex_
};

// A sound resource: one file's sound, ready to play any number of times at once.
class Sound : public EventDispatcher, public std::enable_shared_from_this<Sound> {
  public:
    enum class Load {
        Decoded,   // decoded whole once: any number of channels at once, each starting at once
        Streamed,  // kept as the file and decoded as it plays, on the one stream (long sounds: the music)
    };
    // Loads `path` (relative to the application folder). A file that is missing or cannot be decoded gives a
    // resource that plays nothing; its ioError event follows on the main loop.
    static SoundPtr load(const std::string& path, Load how = Load::Decoded);
    // A resource made from decoded data (tests, generated sounds).
    static SoundPtr fromDecoded(std::shared_ptr<DecodedSound> data, std::string url);

    const std::string& url() const { return url_; }
    bool loaded() const { return data_ != nullptr; }
    bool streamed() const { return streamed_; }
    // What the loaded data holds in memory (0 while there is none).
    std::size_t heldBytes() const { return data_ ? data_->heldBytes() : 0; }
    // Loaded before the output was open: its data comes when it opens.
    bool waiting() const { return waiting_; }
    double length() const;
    // Starts a channel `startMs` into the sound, playing once to the end at `level` (0 to 1) and `pan`
    // (-1 left to 1 right). Null when the sound did not load, there is no output or no free channel.
    SoundChannelPtr play(double startMs = 0, double level = 1, double pan = 0);
    // Drops the loaded data; channels already playing keep theirs.
    void close();

  private:
    friend class Audio;
    Sound() = default;
    std::string url_;
    std::string key_;  // the file as the output's requests know it, while waiting
    std::shared_ptr<DecodedSound> data_;
    bool waiting_ = false;
    bool streamed_ = false;
};

// One playing instance of a sound. It keeps playing when nobody holds it, until its end or stop().
class SoundChannel : public EventDispatcher, public std::enable_shared_from_this<SoundChannel> {
  public:
    ~SoundChannel() override;
    // Milliseconds into the sound: where it plays now, or where it stopped or ended.
    double position() const;
    double level() const { return level_; }
    double pan() const { return pan_; }
    void setLevel(double level, double pan = 0);
    // A channel played before the output opened plays too: it waits at its start position to begin.
    bool playing() const { return slot_ >= 0 || waiting_; }
    // Silences the channel at once; no soundComplete follows.
    void stop();

  private:
    friend class Sound;
    friend class Audio;
    SoundChannel() = default;
    void apply();
    std::shared_ptr<DecodedSound> data_;
    Mix_Chunk* view_ = nullptr;  // the samples from the start position on, inside data_
    int slot_ = -1;
    bool waiting_ = false;
    std::string key_;  // the file it waits for
    double startMs_ = 0;
    double startedAt_ = 0;  // channel time when it began
    double stoppedAt_ = 0;  // position when it stopped or ended
    double level_ = 1;
    double pan_ = 0;
    bool panned_ = false;  // a panning effect is on the mixer's channel
};

}  // namespace runtime
