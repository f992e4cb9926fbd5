#pragma once

#include <memory>
#include <optional>
#include <string>

#include "runtime/Audio.h"
#include "runtime/Event.h"
#include "runtime/Tween.h"

namespace zelk {

class SoundGroup;

// One sound started by a group: it plays at once or fades in, fades out when stopped and is released when
// that fade ends. Its level is `volume` times its group's volume; fades move `volumeTween` on the tweening
// facility, which sets the channel's level at every step.
class SoundItem : public runtime::NumericProperties, public std::enable_shared_from_this<SoundItem> {
  public:
    // The fade duration in seconds of every item whose own value is unset or 0.
    static inline double defaultStopVolumeTweenTime = 1.0;

    explicit SoundItem(const std::shared_ptr<SoundGroup>& group = nullptr);
    ~SoundItem() override;
    SoundItem(const SoundItem&) = delete;
    SoundItem& operator=(const SoundItem&) = delete;

    // Loads `path` (relative to the application folder) and starts it at once, silent, while it fades in or
    // jumps to its level (`immediate`). A looping sound from a file starts `initMargin` ms in; it is streamed
    // (runtime::Sound::Load::Streamed), as loops are the music.
    void playURL(const std::string& path, bool immediate = false, bool loop = false);
    // Plays a loaded sound from `startMs`, or when that is -1 from 400 ms for a loop and from 0 otherwise.
    void playSound(const runtime::SoundPtr& sound, bool immediate = false, bool loop = false,
                   double startMs = -1);
    // Fades to 0 and releases; a looping sound does not start again.
    void stop();
    // Releases the sound and its channel now.
    void kill();
    void pause();
    void resume();

    double volume() const { return volume_; }
    // Fades the channel to `v` × the group's volume; a fade to 0 releases the item when it ends.
    void setVolume(double v);

    std::shared_ptr<SoundGroup> group() const { return group_.lock(); }
    double groupVolume() const;

    // The fade's property, "volumeTween", for the tweening facility.
    std::optional<double> getNumber(std::string_view property) const override;
    bool setNumber(std::string_view property, double value) override;

    runtime::SoundPtr sound;
    std::string url;
    runtime::SoundChannelPtr channel;
    double volumeTween = 0;
    bool loop = false;
    double pausePosition = 0;
    int initMargin = 0;
    // This item's fade duration in seconds; unset or 0 takes defaultStopVolumeTweenTime.
    std::optional<double> stopVolumeTweenTime;

  private:
    void listenForEnd();
    void onSoundComplete();
    void finishStart(bool immediate);
    double fadeSeconds() const;

    std::weak_ptr<SoundGroup> group_;
    double volume_ = 1;
    runtime::Subscription endListener_;
    runtime::Subscription errorListener_;
};

using SoundItemPtr = std::shared_ptr<SoundItem>;

}  // namespace zelk
