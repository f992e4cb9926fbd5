#include "zelk/sound/SoundItem.h"

#include "runtime/Guard.h"
#include "runtime/Runtime.h"
#include "zelk/sound/SoundGroup.h"

namespace zelk {

namespace {
constexpr const char* VOLUME_TWEEN = "volumeTween";
// A loop restarted from a loaded sound skips the attack of the sound so that repeats join smoothly.
constexpr double kLoopRestartMs = 400;
}  // namespace

SoundItem::SoundItem(const std::shared_ptr<SoundGroup>& group) : group_(group) {}

SoundItem::~SoundItem() = default;

double SoundItem::groupVolume() const {
    auto g = group_.lock();
    return g ? g->volume() : 1.0;
}

void SoundItem::playURL(const std::string& path, bool immediate, bool loopIt) {
    endListener_.reset();
    url = path;
    loop = loopIt;
    // A loop is music, long and one at a time: streamed rather than held decoded (16 MB for 92 s).
    sound = runtime::Sound::load(path, loop ? runtime::Sound::Load::Streamed : runtime::Sound::Load::Decoded);
    // A missing or broken file leaves this item silent; the game goes on as if it played.
    errorListener_ = sound->addEventListener(runtime::SoundEvent::IO_ERROR, [](runtime::Event&) {});
    channel = sound->play(loop ? initMargin : 0, 0);
    listenForEnd();
    if (!channel) return;
    finishStart(immediate);
}

void SoundItem::playSound(const runtime::SoundPtr& loaded, bool immediate, bool loopIt, double startMs) {
    endListener_.reset();
    url = loaded ? loaded->url() : std::string();
    loop = loopIt;
    sound = loaded;
    double from = startMs != -1 ? startMs : (loop ? kLoopRestartMs : 0);
    channel = sound ? sound->play(from, 0) : nullptr;
    if (!channel) return;
    listenForEnd();
    finishStart(immediate);
}

void SoundItem::finishStart(bool immediate) {
    if (immediate)
        channel->setLevel(volume_ * groupVolume(), 0);
    else
        setVolume(1);
}

void SoundItem::listenForEnd() {
    if (!channel) return;
    std::weak_ptr<SoundItem> weak = weak_from_this();
    endListener_ = channel->addEventListener(runtime::SoundEvent::SOUND_COMPLETE, [weak](runtime::Event&) {
        if (auto self = weak.lock()) self->onSoundComplete();
    });
}

void SoundItem::onSoundComplete() {
    if (loop) playSound(sound, true, true);
}

double SoundItem::fadeSeconds() const {
    if (stopVolumeTweenTime && *stopVolumeTweenTime != 0) return *stopVolumeTweenTime;
    return defaultStopVolumeTweenTime;
}

void SoundItem::setVolume(double v) {
    volume_ = v;
    if (!channel || !runtime::Runtime::exists()) return;
    auto& rt = runtime::Runtime::instance();
    // A new fade replaces the running one, whose end (the release) must not run.
    rt.killTweensOf(this);
    runtime::TweenVars vars;
    vars.to = {{VOLUME_TWEEN, v * groupVolume()}};
    // The fade holds the item: an item its group has let go of still fades out and is released.
    vars.onComplete = [self = shared_from_this()] {
        if (self->volume_ == 0) self->kill();
    };
    rt.tween(shared_from_this(), fadeSeconds(), std::move(vars));
}

void SoundItem::stop() {
    endListener_.reset();
    setVolume(0);
}

void SoundItem::kill() {
    endListener_.reset();
    errorListener_.reset();
    // A channel or sound that fails to let go is reported; the item forgets them all the same.
    runtime::guard("SoundItem.kill", [this] {
        if (channel) channel->stop();
    });
    runtime::guard("SoundItem.kill", [this] {
        if (sound) sound->close();
    });
    sound = nullptr;
    channel = nullptr;
}

void SoundItem::pause() {
    if (!channel) return;
    pausePosition = channel->position();
    channel->stop();
}

void SoundItem::resume() {
    if (!sound) return;
    playSound(sound, true, loop, pausePosition);
    pausePosition = 0;
}

std::optional<double> SoundItem::getNumber(std::string_view property) const {
    if (property == VOLUME_TWEEN) return volumeTween;
    return std::nullopt;
}

bool SoundItem::setNumber(std::string_view property, double value) {
    if (property != VOLUME_TWEEN) return false;
    volumeTween = value;
    if (channel) channel->setLevel(volumeTween, 0);
    return true;
}

}  // namespace zelk
