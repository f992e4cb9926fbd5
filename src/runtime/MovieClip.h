#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Sprite.h"

namespace runtime {

struct FrameLabel {
    std::string name;
    int frame;  // 1-based
};

// Raised by gotoAndStop/gotoAndPlay for a label the timeline does not have.
class MissingLabelError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A sprite with a timeline. Frames are numbered from 1. Each frame may carry its own content (objects
// shown only while that frame is current, placed beneath the children added by code), a label and code
// that runs when the playhead reaches it. While playing it loops, moving one frame per display frame, or at
// a frame rate of its own when it has one (a slow sparkle need not redraw the stage every display frame).
class MovieClip : public Sprite {
  public:
    explicit MovieClip(int totalFrames = 1);
    ~MovieClip() override;
    std::string kind() const override { return "MovieClip"; }

    int totalFrames() const { return static_cast<int>(frames_.size()); }
    void setTotalFrames(int n);
    int currentFrame() const { return current_; }
    // Label of the current frame, or of the nearest labelled frame before it; empty when none.
    std::string currentLabel() const;
    // Label set exactly on the current frame; empty when none.
    std::string currentFrameLabel() const;
    const std::vector<FrameLabel>& currentLabels() const { return labels_; }
    bool isPlaying() const { return playing_; }

    void addLabel(std::string name, int frame);
    bool hasLabel(const std::string& name) const;
    int frameOfLabel(const std::string& name) const;  // throws MissingLabelError
    // Objects shown while `frame` is current; the same object may be given to several frames.
    void setFrameContent(int frame, std::vector<DisplayObjectPtr> content);
    // Code run each time the playhead reaches `frame`; a null function removes it.
    void addFrameScript(int frame, std::function<void()> fn);

    void play();
    void stop();
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void nextFrame();
    void prevFrame();

    // One display frame while playing: moves to the next frame (after the last comes the first).
    void advanceFrame();

    // Frames per second of the timeline; 0 (the default) moves it once per display frame. A value that is
    // not a positive finite number means the default.
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps);
    // Called by the stage on each display frame at program time `nowMs`: a clip at the display rate moves
    // on; one with a rate of its own moves only when its next frame is due. Playback that starts (or
    // restarts) begins its timing at the first display frame that reaches it.
    void tick(double nowMs);
    // Program time (ms) the next frame of a clip with a rate of its own is due: 0 when its timing has not
    // begun (the next display frame begins it), negative for a clip at the display rate.
    double nextFrameAt() const;
    // How early (ms) a display frame may come and still count as reaching a due frame: frame times are
    // sums of fractions of a millisecond that must not miss each other by rounding.
    static constexpr double DUE_SLACK_MS = 0.01;

    // Called by a class space once it has built a created object's children, frames and labels; code
    // classes whose set-up needs them do it here. Overrides call the base.
    virtual void childrenBuilt() {}

  protected:
    void setStage(Stage* s) override;

  private:
    struct Frame {
        std::vector<DisplayObjectPtr> content;
        std::function<void()> script;
    };
    void enterFrameNumber(int frame);
    void applyContent(int oldFrame, int newFrame);
    void updateRegistration();

    // The stage lets its playing clips go when it is destroyed, before its children are.
    friend class Stage;

    std::vector<Frame> frames_;
    std::vector<FrameLabel> labels_;
    int current_ = 1;
    bool playing_ = true;
    bool registered_ = false;
    double frameRate_ = 0;
    // Timing of a clip with a rate of its own: frame n after the start falls at startedAt_ + n * period,
    // counted from the start so the frames never drift.
    double startedAt_ = -1;  // negative: not begun
    long steps_ = 0;         // frames moved since startedAt_
};

using MovieClipPtr = std::shared_ptr<MovieClip>;

}  // namespace runtime
