/*
 * Moves a clip through its frames, each with its own display objects and an optional script. Jumps
 * and timed steps alike end in enterFrameNumber(), which swaps the children, asks for a redraw and
 * then runs the new frame's script. The stage lists the clip as playing only while it plays, has
 * more than one frame and is on a stage, so code that changes one of these calls
 * updateRegistration().
 */
#include "runtime/MovieClip.h"

#include <algorithm>
#include <cmath>

#include "runtime/Stage.h"

namespace runtime {

// At least one frame, so frame 1 can be looked up even in a clip made with 0.
MovieClip::MovieClip(int totalFrames) : frames_(std::max(1, totalFrames)) {}

MovieClip::~MovieClip() {
    // The stage was given a bare pointer to this clip, which must not outlive it.
    if (registered_ && stage()) stage()->unregisterPlaying(this);
}

void MovieClip::setTotalFrames(int n) {
    n = std::max(1, n);
    frames_.resize(n);
    if (current_ > n) enterFrameNumber(n);
    updateRegistration();
}

// With labels on frames 1 and 5, frame 3 gives the first and frame 7 the second. Labels need not
// be added in frame order; of two on one frame, the later added wins.
std::string MovieClip::currentLabel() const {
    const FrameLabel* best = nullptr;
    for (auto& l : labels_)
        if (l.frame <= current_ && (!best || l.frame >= best->frame)) best = &l;
    return best ? best->name : std::string();
}

// Only a label on this very frame counts, and the first added wins.
std::string MovieClip::currentFrameLabel() const {
    for (auto& l : labels_)
        if (l.frame == current_) return l.name;
    return {};
}

void MovieClip::addLabel(std::string name, int frame) {
    if (frame < 1 || frame > totalFrames())
        throw std::out_of_range("addLabel: frame " + std::to_string(frame));
    labels_.push_back({std::move(name), frame});
}

bool MovieClip::hasLabel(const std::string& name) const {
    return std::any_of(labels_.begin(), labels_.end(), [&](auto& l) { return l.name == name; });
}

int MovieClip::frameOfLabel(const std::string& name) const {
    for (auto& l : labels_)
        if (l.name == name) return l.frame;
    // The parameter hides the clip's own name(), hence `this->`.
    throw MissingLabelError("MovieClip '" + this->name() + "': no frame label '" + name + "'");
}

void MovieClip::setFrameContent(int frame, std::vector<DisplayObjectPtr> content) {
    if (frame < 1 || frame > totalFrames())
        throw std::out_of_range("setFrameContent: frame " + std::to_string(frame));
    auto& slot = frames_[frame - 1].content;
    // The frame on show changes at once; other frames only store their list until they are
    // entered. Objects in both lists are not removed, so they stay on the clip throughout.
    if (frame == current_) {
        for (auto& c : slot)
            if (std::find(content.begin(), content.end(), c) == content.end()) removeChild(c.get());
        slot = std::move(content);
        for (std::size_t i = 0; i < slot.size(); ++i) addChildAt(slot[i], static_cast<int>(i));
    } else {
        slot = std::move(content);
    }
}

void MovieClip::addFrameScript(int frame, std::function<void()> fn) {
    if (frame < 1 || frame > totalFrames())
        throw std::out_of_range("addFrameScript: frame " + std::to_string(frame));
    frames_[frame - 1].script = std::move(fn);
}

void MovieClip::applyContent(int oldFrame, int newFrame) {
    auto& before = frames_[oldFrame - 1].content;
    auto& after = frames_[newFrame - 1].content;
    // Children that belong to neither list are left alone.
    if (before.empty() && after.empty()) return;
    for (auto& c : before)
        if (std::find(after.begin(), after.end(), c) == after.end()) removeChild(c.get());
    for (std::size_t i = 0; i < after.size(); ++i) addChildAt(after[i], static_cast<int>(i));
}

void MovieClip::enterFrameNumber(int frame) {
    frame = std::clamp(frame, 1, totalFrames());
    // Jumping to the frame already shown does not run its script again.
    if (frame == current_) return;
    int old = current_;
    // Set before the script runs, so a script that asks for the frame or jumps on starts from the
    // new one.
    current_ = frame;
    // A frame that shows the same objects as the one before looks the same: nothing to redraw (a slow
    // sparkle holds each picture for several frames).
    if (frames_[old - 1].content != frames_[frame - 1].content) {
        applyContent(old, frame);
        invalidate();
    }
    // Copy: the script may replace itself.
    auto script = frames_[frame - 1].script;
    if (script) script();
}

void MovieClip::play() {
    // A clip that is already playing keeps its timing; -1 makes the next tick() the new start.
    if (!playing_) startedAt_ = -1;
    playing_ = true;
    updateRegistration();
}

void MovieClip::stop() {
    playing_ = false;
    updateRegistration();
}

void MovieClip::gotoAndStop(int frame) {
    // Settled before the frame is entered, so a script there that calls play() has the last word.
    playing_ = false;
    updateRegistration();
    enterFrameNumber(frame);
}

void MovieClip::gotoAndStop(const std::string& label) {
    gotoAndStop(frameOfLabel(label));
}

void MovieClip::gotoAndPlay(int frame) {
    // The frame it jumps to is shown for a whole period.
    startedAt_ = -1;
    playing_ = true;
    updateRegistration();
    enterFrameNumber(frame);
}

void MovieClip::gotoAndPlay(const std::string& label) {
    gotoAndPlay(frameOfLabel(label));
}

void MovieClip::nextFrame() {
    gotoAndStop(std::min(current_ + 1, totalFrames()));
}
void MovieClip::prevFrame() {
    gotoAndStop(std::max(current_ - 1, 1));
}

void MovieClip::advanceFrame() {
    if (!playing_ || totalFrames() < 2) return;
    enterFrameNumber(current_ == totalFrames() ? 1 : current_ + 1);
}

void MovieClip::setFrameRate(double fps) {
    // Zero, negative, infinite and NaN rates become 0, which makes the clip step on every tick.
    frameRate_ = std::isfinite(fps) && fps > 0 ? fps : 0;
    startedAt_ = -1;
}

double MovieClip::nextFrameAt() const {
    if (frameRate_ <= 0) return -1;
    if (startedAt_ < 0) return 0;
    // Counted from the start, so rounding does not add up: at 25 frames a second, started at 1000
    // with 2 steps done, the next is due at 1000 + 3 * 40 = 1120.
    return startedAt_ + double(steps_ + 1) * 1000.0 / frameRate_;
}

void MovieClip::tick(double nowMs) {
    if (frameRate_ <= 0) {
        advanceFrame();
        return;
    }
    // The first tick only notes the time, giving the current frame its full period.
    if (startedAt_ < 0) {
        startedAt_ = nowMs;
        steps_ = 0;
        return;
    }
    if (nowMs + DUE_SLACK_MS < nextFrameAt()) return;
    // Counted before the step, so nextFrameAt() below gives the following deadline. Started at
    // 1000 at 25 a second, a tick at 1500 steps once, finds 1080 already past and restarts from
    // 1500.
    ++steps_;
    advanceFrame();
    // Frame code that jumped (gotoAndPlay) or stopped the clip began its timing anew; a clip that fell
    // more than a frame behind (a stalled loop) goes on from now rather than catching up in a burst.
    if (startedAt_ < 0 || nextFrameAt() + DUE_SLACK_MS <= nowMs) {
        startedAt_ = nowMs;
        steps_ = 0;
    }
}

void MovieClip::updateRegistration() {
    bool want = playing_ && totalFrames() > 1 && stage() != nullptr;
    if (want == registered_) return;
    Stage* s = stage();
    if (want)
        s->registerPlaying(this);
    else if (s)
        s->unregisterPlaying(this);
    registered_ = want;
}

void MovieClip::setStage(Stage* s) {
    // Leaves the old stage while stage() still returns it; updateRegistration() then joins the new
    // one if the clip is playing.
    if (registered_ && stage() && stage() != s) {
        stage()->unregisterPlaying(this);
        registered_ = false;
    }
    Sprite::setStage(s);
    updateRegistration();
}

}  // namespace runtime
