#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Sprite.h"

namespace runtime {

class MovieClip;

namespace StageOrientation {
inline constexpr const char* DEFAULT = "default";
inline constexpr const char* ROTATED_LEFT = "rotatedLeft";
inline constexpr const char* ROTATED_RIGHT = "rotatedRight";
inline constexpr const char* UPSIDE_DOWN = "upsideDown";
inline constexpr const char* UNKNOWN = "unknown";
}  // namespace StageOrientation

// Sent (cancelable) before the display turns, and again (not cancelable) once it has turned.
class StageOrientationEvent : public Event {
  public:
    StageOrientationEvent(std::string type, std::string before, std::string after, bool cancelable)
        : Event(std::move(type), false, cancelable),
          beforeOrientation(std::move(before)),
          afterOrientation(std::move(after)) {}
    std::string beforeOrientation;
    std::string afterOrientation;
};

// The root of the display tree: the screen's size, frame rate and presentation settings.
class Stage : public Sprite {
  public:
    Stage(int width, int height);
    ~Stage() override;
    std::string kind() const override { return "Stage"; }

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Changing the size sends "resize" on the stage.
    void setSize(int width, int height);

    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps) { frameRate_ = fps > 0 ? fps : frameRate_; }

    // "TL" and friends, and "noScale"/"showAll"/...: kept for the program to read; the runtime never
    // scales the content itself.
    const std::string& align() const { return align_; }
    void setAlign(std::string a) { align_ = std::move(a); }
    const std::string& scaleMode() const { return scaleMode_; }
    void setScaleMode(std::string m) { scaleMode_ = std::move(m); }
    // "touchPoint", "gesture" or "none"; touches arrive as pointer events either way.
    const std::string& inputMode() const { return inputMode_; }
    void setInputMode(std::string m) { inputMode_ = std::move(m); }

    const std::string& orientation() const { return orientation_; }
    // Asks to turn the display; listeners of "orientationChanging" may refuse. Returns whether it turned.
    bool requestOrientation(const std::string& target);

    // Device pixels per stage point as the backend shows the stage (the window's fit and high-DPI factor;
    // 1 headless). Code that draws into pixel buffers of its own uses it to stay crisp. A change sends
    // PIXEL_DENSITY_CHANGE on the stage.
    static constexpr const char* PIXEL_DENSITY_CHANGE = "pixelDensityChange";
    double pixelDensity() const { return pixelDensity_; }
    void setPixelDensity(double density);

    // The part of the stage's plane the screen shows, in stage points: the stage itself unless a backend
    // says more (a window of another shape shows margins beside the stage, and draws there whatever the
    // tree has there). A change sends VISIBLE_AREA_CHANGE on the stage.
    static constexpr const char* VISIBLE_AREA_CHANGE = "visibleAreaChange";
    Rectangle visibleArea() const;
    void setVisibleArea(const Rectangle& area);

    // Dirty tracking: the next frame is drawn only when something asked for it.
    void invalidate() { dirty_ = true; }
    bool dirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }

    // Movie clips that are playing and on this stage; they advance one frame per display frame, or at their
    // own frame rate.
    void registerPlaying(MovieClip* clip);
    void unregisterPlaying(MovieClip* clip);
    bool hasPlayingClips() const;
    // Whether a playing clip moves on every display frame (one without a frame rate of its own).
    bool hasClipsAtDisplayRate() const;
    // Program time (ms) the next frame of a playing clip with a rate of its own is due (0: at the next
    // display frame); negative when there is none.
    double nextClipFrameAt() const;
    // Sends "enterFrame" to every listener and advances the playing clips, at program time `nowMs`.
    void enterFrame(double nowMs);
    // The same on the stage's own frame grid (frame n at n / frameRate() s): for code that runs frames
    // without a clock.
    void enterFrame();
    // Display frames run so far (each enterFrame() counts one), drawn or not.
    std::uint64_t frameNumber() const { return frameNumber_; }

  private:
    int width_;
    int height_;
    double frameRate_ = 60;
    double pixelDensity_ = 1;
    std::optional<Rectangle> visibleArea_;
    std::string align_ = "";
    std::string scaleMode_ = "showAll";
    std::string inputMode_ = "none";
    std::string orientation_ = StageOrientation::ROTATED_LEFT;
    bool dirty_ = true;
    std::uint64_t frameNumber_ = 0;
    std::vector<MovieClip*> playing_;
};

using StagePtr = std::shared_ptr<Stage>;

}  // namespace runtime
