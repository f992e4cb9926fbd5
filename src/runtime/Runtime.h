#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Audio.h"
#include "runtime/Clock.h"
#include "runtime/Event.h"
#include "runtime/Image.h"
#include "runtime/Input.h"
#include "runtime/Stage.h"
#include "runtime/Tween.h"

namespace runtime {

class Backend;

// The application object: sends "activate" and "deactivate".
class NativeApplication : public EventDispatcher {};

// Everything the game runs on, in one place: the stage, the program clock, tweens, input, the backend.
// One instance exists at a time; game code reaches it through Runtime::instance().
class Runtime {
  public:
    struct Options {
        bool headless = true;
        int width = 960;  // stage size in points
        int height = 600;
        bool vsync = true;
        // False: no audio device at all, every sound stays silent. Headless runs use SDL's dummy driver.
        bool audio = true;
        // The program's own run opens the audio late (runtime/Audio.h), after the first frames; tests that
        // play sounds at once leave it open from the start.
        bool lateAudio = false;
        // Outline the regions each frame draws again (a debug aid).
        bool showRedraws = false;
        // Where the window keeps its size, place and full-screen state between runs; empty: nowhere.
        std::string windowPlaceFile{};
        // The program's own run: SIGTERM and SIGINT end it as quitting does (quitOnSignal). A window hears
        // them through SDL either way; tests leave them to the system.
        bool quitOnSignals = false;
    };

    explicit Runtime(const Options& options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& instance();
    static bool exists();

    Stage& stage() { return *stage_; }
    const StagePtr& stagePtr() const { return stage_; }
    Clock& clock() { return clock_; }
    TweenManager& tweens() { return tweens_; }
    InputManager& input() { return *input_; }
    NativeApplication& application() { return application_; }
    Backend& backend() { return *backend_; }
    Audio& audio() { return *audio_; }
    bool headless() const { return options_.headless; }

    // Tween a display object (or anything with numeric properties) on the program clock.
    void tween(const std::shared_ptr<NumericProperties>& target, double seconds, TweenVars vars);
    void killTweensOf(const NumericProperties* target) { tweens_.killTweensOf(target); }

    // Frames and timers stop while paused and go on from where they were.
    void pause();
    void resume();
    bool paused() const { return paused_; }

    // Sends "activate" or "deactivate" on the application object.
    void activate();
    void deactivate();

    // A key press from the platform or a script: F11 and Alt+Enter switch full screen, everything else goes
    // to the stage (runtime/Input.h); a held key's repeats do nothing.
    void keyDown(const KeyPress& press);

    // Virtual time: moves wall time on by `ms`, running every frame and timer that falls due on the way.
    void advance(double ms);
    // Wall time in ms since start (paused time included); program time is clock().now().
    double wallTime() const { return clock_.now() + pausedTime_; }
    std::uint64_t frameCount() const { return frames_; }
    std::uint64_t framesDrawn() const { return drawn_; }

    // One display frame: enter-frame, clips, tweens, then drawing when something changed.
    void runFrame();
    // Whether frames are needed now (something animates or changed); otherwise the loop may sleep.
    bool needsFrames() const;
    // Draws the stage now and returns the pixels.
    ImagePtr snapshot();

    // Work of native services that the loop drives between timers and frames (network transfers): the
    // task does what is ready without blocking and returns how soon (ms) it wants to run again, or a
    // negative value when it has nothing pending. It runs on the main thread, never elsewhere.
    using LoopTask = std::function<double()>;
    void addLoopTask(LoopTask task) { loopTasks_.push_back(std::move(task)); }
    // Runs every loop task once; the smallest wait they asked for (negative: none).
    double runLoopTasks();

    // The real-time loop of the window; returns when the program is asked to quit. A platform that owns
    // the loop itself (the browser's animation frames) runs loopStep() from it instead, and run() returns
    // only when the program ends.
    void run();
    // One turn of the real-time loop without waiting: time moves on to now, a frame runs when one is due,
    // the loop tasks run. Returns how long (ms) the loop may sleep before the next turn; input may end
    // the sleep earlier.
    double loopStep();
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // Headless runs: when SIGTERM or SIGINT has come (runtime/QuitSignals.h), ends the run as closing the
    // window does (the application is deactivated, so the game saves, and quit is requested) and returns
    // true. Time, the loop and a script waiting for its next line look at it between their steps.
    bool quitOnSignal();

  private:
    Options options_;
    StagePtr stage_;
    Clock clock_;
    TweenManager tweens_;
    std::unique_ptr<InputManager> input_;
    NativeApplication application_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Audio> audio_;
    std::vector<LoopTask> loopTasks_;
    bool paused_ = false;
    bool quit_ = false;
    bool signalHandled_ = false;
    double pausedTime_ = 0;         // wall time spent paused
    std::uint64_t loopTicks_ = 0;   // SDL ticks at the last loop turn (0: no turn yet)
    double nextFrameAt_ = 0;        // program time of the next frame
    std::uint64_t frameIndex_ = 0;  // frames run on program time so far
    std::uint64_t frames_ = 0;
    std::uint64_t drawn_ = 0;
};

}  // namespace runtime
