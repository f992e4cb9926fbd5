#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Clock.h"
#include "runtime/Event.h"
#include "runtime/Sprite.h"

namespace runtime {

class TextField;

// The stand-in network's video player: a full-window overlay that plays our own short animation with a
// countdown, and shows a close control when the video has played to its end. The owner hears the end
// (`onFinished`) and the close (`onClosed`, with whether the video had finished).
class RewardedVideoPlayer : public Sprite {
  public:
    std::string kind() const override { return "RewardedVideoPlayer"; }

    RewardedVideoPlayer(double lengthMs, std::function<void()> onFinished,
                        std::function<void(bool finished)> onClosed);
    ~RewardedVideoPlayer() override;

    // Puts the player over the window and starts the video.
    void open();
    // Jumps to the end of the video (once); false when it had ended already.
    bool finish();
    // Closes the player: the close control after the end, or the player giving up before it.
    void close();

    bool finished() const { return finished_; }
    bool isOpen() const { return open_; }
    // Whole seconds left, as the countdown shows them.
    int secondsLeft() const;

  private:
    void build();
    void layout();
    void tick();
    void drawFrame();

    double lengthMs_;
    double startedAt_ = 0;
    bool finished_ = false;
    bool open_ = false;
    std::function<void()> onFinished_;
    std::function<void(bool)> onClosed_;
    TimerHandle frameTimer_;
    TimerHandle endTimer_;
    Subscriptions subs_;
    std::shared_ptr<Sprite> backdrop_;
    std::shared_ptr<Sprite> scene_;
    std::shared_ptr<Sprite> closeButton_;
    std::shared_ptr<Sprite> progress_;
    std::shared_ptr<TextField> countdown_;
    std::shared_ptr<TextField> caption_;
};

}  // namespace runtime
