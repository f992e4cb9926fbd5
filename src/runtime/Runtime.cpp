#include "runtime/Runtime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <stdexcept>

#include "runtime/Console.h"
#include "runtime/MovieClip.h"
#include "runtime/QuitSignals.h"
#include "runtime/System.h"
#include "runtime/backend/Backend.h"

namespace runtime {

namespace {
Runtime* current = nullptr;

bool anyEnterFrameListener(const DisplayObject& node) {
    if (node.hasEventListener(EventType::ENTER_FRAME)) return true;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&node))
        for (auto& child : c->children())
            if (anyEnterFrameListener(*child)) return true;
    return false;
}
}  // namespace

Runtime::Runtime(const Options& options) : options_(options) {
    nextFrameAt_ = 1000.0 / 60.0;
    if (current) throw std::logic_error("Runtime: only one runtime may exist at a time");
    // A window hears a quit signal through SDL, as a close; a headless run notes it for its loops (and SDL,
    // finding the handlers taken, leaves them).
    if (options.headless && options.quitOnSignals) quitSignals::watch();
    // Timers and events come before video; the window backend adds video itself.
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    IMG_Init(IMG_INIT_PNG);
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
    stage_ = std::make_shared<Stage>(options.width, options.height);
    input_ = std::make_unique<InputManager>(*stage_);
    backend_ = options.headless ? Backend::createHeadless(options.width, options.height)
                                : Backend::createWindow(options.width, options.height, options.vsync);
    backend_->setShowRedraws(options.showRedraws);
    if (!options.windowPlaceFile.empty()) backend_->rememberPlace(options.windowPlaceFile);
    // Headless runs are never heard, and their channels end on virtual time so a script gives the same
    // result on any machine; the window plays on the system's device and hears the mixer's own ends.
    // Opened late, a window's opening runs on a thread of its own; a headless run's on virtual time, so
    // every run of a script opens it at the same moment. The web build has its mixer linked in and the
    // page starts the sound on the first tap: it opens at once.
    Audio::Start start = Audio::Start::AtOnce;
#ifndef __EMSCRIPTEN__
    if (options.lateAudio) start = options.headless ? Audio::Start::Late : Audio::Start::LateInBackground;
#endif
    audio_ = std::make_unique<Audio>(clock_,
                                     !options.audio     ? Audio::Output::None
                                     : options.headless ? Audio::Output::Dummy
                                                        : Audio::Output::Default,
                                     options.headless ? Audio::Ends::Clock : Audio::Ends::Mixer, start);
    current = this;
}

Runtime::~Runtime() {
    // The tree goes first: its nodes' destructors may still reach the runtime.
    if (stage_) stage_->removeChildren();
    tweens_ = TweenManager();
    audio_.reset();
    backend_.reset();
    current = nullptr;
}

Runtime& Runtime::instance() {
    if (!current) throw std::logic_error("Runtime: not created yet");
    return *current;
}

bool Runtime::exists() {
    return current != nullptr;
}

void Runtime::tween(const std::shared_ptr<NumericProperties>& target, double seconds, TweenVars vars) {
    tweens_.to(target, seconds, std::move(vars), clock_.now());
}

void Runtime::pause() {
    paused_ = true;
}

void Runtime::resume() {
    if (!paused_) return;
    paused_ = false;
    // Program time stood still; the next frame is due one frame from now, not in the past.
    nextFrameAt_ = std::max(nextFrameAt_, clock_.now());
}

void Runtime::activate() {
    Event e(EventType::ACTIVATE);
    application_.dispatchEvent(e);
}

void Runtime::deactivate() {
    Event e(EventType::DEACTIVATE);
    application_.dispatchEvent(e);
}

void Runtime::keyDown(const KeyPress& press) {
    if (press.repeat) return;
    if (press.key == "f11" || (press.alt && press.key == "enter")) {
        backend_->setFullscreen(!backend_->fullscreen());
        stage_->invalidate();
        return;
    }
    input_->keyDown(press);
}

void Runtime::runFrame() {
    ++frames_;
    stage_->enterFrame(clock_.now());
    tweens_.update(clock_.now());
    if (stage_->dirty() || backend_->wantsRedraw()) {
        backend_->present(*stage_);
        stage_->clearDirty();
        ++drawn_;
    }
}

bool Runtime::needsFrames() const {
    if (stage_->dirty() || backend_->wantsRedraw() || tweens_.active() || stage_->hasClipsAtDisplayRate() ||
        anyEnterFrameListener(*stage_))
        return true;
    // A clip with a frame rate of its own needs a frame only when its next one is due.
    double clipDue = stage_->nextClipFrameAt();
    return clipDue >= 0 && clipDue <= clock_.now() + MovieClip::DUE_SLACK_MS;
}

ImagePtr Runtime::snapshot() {
    return backend_->snapshot(*stage_);
}

double Runtime::runLoopTasks() {
    double wait = -1;
    for (std::size_t i = 0; i < loopTasks_.size(); ++i) {
        double w = loopTasks_[i]();
        if (w >= 0 && (wait < 0 || w < wait)) wait = w;
    }
    return wait;
}

bool Runtime::quitOnSignal() {
    int signal = quitSignals::received();
    if (!signal || !options_.headless) return false;
    if (!signalHandled_) {
        signalHandled_ = true;
        console::write("delvora: " + quitSignals::name(signal) + " received; the game saves and quits");
        deactivate();
        requestQuit();
    }
    return true;
}

void Runtime::advance(double ms) {
    // Wall time is program time plus the time spent paused, so both stay exact on the millisecond grid.
    double wallEnd = wallTime() + std::max(0.0, ms);
    while (!quit_) {
        if (quitOnSignal()) break;
        // What the mixer's thread handed over runs here, between timers and frames, never on its thread.
        audio_->deliver();
        runLoopTasks();
        if (paused_) {
            // Wall time goes on; program time, frames and timers wait for resume().
            pausedTime_ += wallEnd - wallTime();
            break;
        }
        double endP = wallEnd - pausedTime_;
        double timerAt = clock_.nextDue();
        // Timers due at the same moment as a frame run before it.
        bool timerDue = timerAt >= 0 && timerAt <= endP && timerAt <= nextFrameAt_;
        bool frameDue = !timerDue && nextFrameAt_ <= endP;
        if (!timerDue && !frameDue) {
            clock_.advanceTo(endP);
            break;
        }
        clock_.advanceTo(timerDue ? timerAt : nextFrameAt_);
        if (frameDue) {
            // Frame k falls at k/60 s exactly; summing periods would drift off the millisecond grid.
            ++frameIndex_;
            nextFrameAt_ = double(frameIndex_ + 1) * 1000.0 / stage_->frameRate();
            runFrame();
        }
    }
}

void Runtime::run() {
    if (system::runMainLoop(*this)) return;
    while (!quit_) {
        double wait = loopStep();
        backend_->pumpEvents(*this, std::max(0.0, wait));
        audio_->deliver();
    }
}

double Runtime::loopStep() {
    const double period = 1000.0 / stage_->frameRate();
    Uint64 t = SDL_GetTicks64();
    if (loopTicks_ == 0) loopTicks_ = t;
    double elapsed = double(t - loopTicks_);
    loopTicks_ = t;
    if (!paused_) {
        // After a stall (a suspended laptop, a debugger) do not replay minutes of frames.
        elapsed = std::min(elapsed, 1000.0);
        double target = clock_.now() + elapsed;
        clock_.advanceTo(target);
        if (clock_.now() >= nextFrameAt_) {
            nextFrameAt_ = std::max(nextFrameAt_ + period, clock_.now());
            if (needsFrames()) runFrame();
        }
    } else {
        pausedTime_ += elapsed;
        // Frames stand still, but what the platform draws over the app (a native dialog) still shows.
        if (stage_->dirty()) {
            backend_->present(*stage_);
            stage_->clearDirty();
            ++drawn_;
        }
    }
    // Sleep until the next timer or frame; an idle game waits for input or the next timer only.
    double wait = 1000.0;
    if (!paused_) {
        double due = clock_.nextDue();
        if (due >= 0) wait = std::min(wait, due - clock_.now());
        if (needsFrames()) {
            wait = std::min(wait, nextFrameAt_ - clock_.now());
        } else if (double clipDue = stage_->nextClipFrameAt(); clipDue >= 0) {
            // A slow clip wakes the loop for its next frame only, on the display's frame grid.
            wait = std::min(wait, std::max(clipDue, nextFrameAt_) - clock_.now());
        }
    }
    double serviceWait = runLoopTasks();
    if (serviceWait >= 0) wait = std::min(wait, serviceWait);
    return wait;
}

}  // namespace runtime
