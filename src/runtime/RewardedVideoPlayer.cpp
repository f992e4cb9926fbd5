/*
 * Plays a short animation of fixed length in a full-window overlay, drawn from vector shapes laid
 * out in a 960 by 600 design space and scaled to the stage. open() builds the scene, notes the
 * start time and starts two timers: a repeating one that redraws and a single one that ends the
 * video. Each frame is computed from the time elapsed since the start, so a late or skipped tick
 * doesn't slow the animation. finish(), reached by the end timer or called early, freezes the last
 * frame and reveals the close button. close() stops the timers and tells the owner whether the end
 * was reached.
 */
#include "runtime/RewardedVideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "runtime/NativeLayer.h"
#include "runtime/NativeStyle.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace runtime {

namespace {
constexpr double FRAME_MS = 1000.0 / 30.0;
constexpr double DESIGN_W = 960;
constexpr double DESIGN_H = 600;
constexpr int SPARKS = 8;
constexpr double PI = 3.14159265358979323846;

// The offset goes into the drawing while the sprite stays at the origin, so scaling or turning the
// result pivots on the scene's corner, not on the rectangle's.
std::shared_ptr<Sprite> rect(const std::string& name, double x, double y, double w, double h,
                             std::uint32_t color, double radius = 0, double alpha = 1) {
    auto s = make<Sprite>(name);
    s->graphics().beginFill(color, alpha);
    if (radius > 0)
        s->graphics().drawRoundRect(x, y, w, h, radius);
    else
        s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}
}  // namespace

RewardedVideoPlayer::RewardedVideoPlayer(double lengthMs, std::function<void()> onFinished,
                                         std::function<void(bool)> onClosed)
    : lengthMs_(std::max(0.0, lengthMs)), onFinished_(std::move(onFinished)), onClosed_(std::move(onClosed)) {
    setName("rewardedVideo");
}

RewardedVideoPlayer::~RewardedVideoPlayer() = default;

void RewardedVideoPlayer::build() {
    backdrop_ = make<Sprite>("backdrop");
    addChild(backdrop_);

    // The video itself: a miner's pickaxe striking a gem deep in a cave, in the game's colours.
    scene_ = make<Sprite>("scene");
    scene_->addChild(rect("cave", 0, 0, DESIGN_W, DESIGN_H, 0x1A1311));
    scene_->addChild(rect("glow", 180, 90, 600, 420, 0x3B2B24, 210, 0.9));
    scene_->addChild(rect("floor", 0, 470, DESIGN_W, 130, 0x2A1D18));
    auto gem = make<Sprite>("gem");
    gem->graphics().beginFill(0x4FD6F0);
    gem->graphics().drawRect(-70, -70, 140, 140);
    gem->graphics().beginFill(0xE0FBFF, 0.55);
    gem->graphics().drawRect(-70, -70, 60, 60);
    gem->graphics().endFill();
    // The square is drawn around its own origin, so the turn makes a diamond and the pulsing scale
    // in drawFrame() keeps it centred.
    gem->setRotation(45);
    gem->setPosition(480, 300);
    scene_->addChild(gem);
    for (int i = 0; i < SPARKS; ++i) {
        auto spark = make<Sprite>("spark");
        spark->graphics().beginFill(i % 2 ? nativeStyle::GOLD : 0xE0FBFF);
        spark->graphics().drawCircle(0, 0, 6);
        spark->graphics().endFill();
        spark->setPosition(480, 300);
        scene_->addChild(spark);
    }
    auto pick = make<Sprite>("pickaxe");
    pick->graphics().beginFill(0x8A5A2B);
    pick->graphics().drawRoundRect(-8, -10, 16, 190, 6);
    pick->graphics().beginFill(0xC9CED6);
    pick->graphics().drawRoundRect(-90, -26, 180, 30, 14);
    pick->graphics().endFill();
    pick->setPosition(640, 190);
    scene_->addChild(pick);

    caption_ = nativeStyle::makeText("Delvora: dig deeper, find more diamonds!", 26, nativeStyle::TEXT, true,
                                     TextAlign::Center, 800, 40, false);
    caption_->setName("caption");
    caption_->setPosition(80, 500);
    scene_->addChild(caption_);
    scene_->addChild(rect("progressTrack", 80, 560, 800, 10, 0x5A4334, 5));
    // Drawn at zero and then positioned, so that scaling x grows the bar rightwards from its left
    // edge.
    progress_ = rect("progress", 0, 0, 800, 10, nativeStyle::GOLD, 5);
    progress_->setPosition(80, 560);
    progress_->setScaleX(0);
    scene_->addChild(progress_);

    auto badge = make<Sprite>("countdownBadge");
    badge->graphics().beginFill(0x000000, 0.6);
    badge->graphics().drawCircle(0, 0, 26);
    badge->graphics().endFill();
    badge->setPosition(905, 55);
    countdown_ = nativeStyle::makeText("", 24, nativeStyle::TEXT, true, TextAlign::Center, 52, 34, false);
    countdown_->setName("countdown");
    countdown_->setPosition(-26, -17);
    badge->addChild(countdown_);
    scene_->addChild(badge);

    closeButton_ = nativeStyle::makeButton("close", "X", 52, 52, false, [this] { close(); });
    // The 52 pixel button is centred on (905, 55), exactly where the countdown badge sits;
    // finish() swaps one for the other.
    closeButton_->setPosition(879, 29);
    closeButton_->setVisible(false);
    scene_->addChild(closeButton_);
    addChild(scene_);
}

void RewardedVideoPlayer::layout() {
    auto& stage = Runtime::instance().stage();
    backdrop_->graphics().clear();
    backdrop_->graphics().beginFill(0x000000);
    backdrop_->graphics().drawRect(0, 0, stage.stageWidth(), stage.stageHeight());
    backdrop_->graphics().endFill();
    double s = nativeStyle::stageScale();
    scene_->setScale(s);
    // Centres the scene: at scale 1.5 on a 1920 by 1080 stage it measures 1440 by 900 and starts
    // at (240, 90).
    scene_->setPosition((stage.stageWidth() - DESIGN_W * s) / 2, (stage.stageHeight() - DESIGN_H * s) / 2);
}

void RewardedVideoPlayer::open() {
    if (open_) return;
    open_ = true;
    build();
    layout();
    auto& rt = Runtime::instance();
    startedAt_ = rt.clock().now();
    subs_ += rt.stage().addEventListener(EventType::RESIZE, [this](Event&) { layout(); });
    NativeLayer::get()->present(shared());
    drawFrame();
    frameTimer_ = rt.clock().setInterval(FRAME_MS, [this] { tick(); });
    endTimer_ = rt.clock().setTimeout(lengthMs_, [this] { finish(); });
}

int RewardedVideoPlayer::secondsLeft() const {
    if (finished_ || !open_) return 0;
    double left = lengthMs_ - (Runtime::instance().clock().now() - startedAt_);
    // Rounds up, so 4200 ms left shows 5. The tiny subtraction keeps floating-point noise just
    // above a whole second from showing one second too many.
    return std::max(0, int(std::ceil(left / 1000.0 - 1e-9)));
}

void RewardedVideoPlayer::tick() {
    drawFrame();
}

void RewardedVideoPlayer::drawFrame() {
    if (!scene_) return;
    // Once finished, time is pinned to the full length, so the progress bar is full even after an
    // early finish().
    double t = finished_ ? lengthMs_ : Runtime::instance().clock().now() - startedAt_;
    double phase = std::fmod(t, 900.0) / 900.0;  // one swing of the pickaxe
    // Rises over the first 35% of the cycle and falls over the rest: at 315 ms swing is 1 and the
    // rotation -35 degrees, at 0 ms it is 20.
    double swing = phase < 0.35 ? phase / 0.35 : 1 - (phase - 0.35) / 0.65;
    if (auto pick = scene_->getChildByName("pickaxe")) pick->setRotation(20 - 55 * swing);
    if (auto gem = scene_->getChildByName("gem")) gem->setScale(1 + 0.06 * std::sin(t / 140.0));
    int i = 0;
    for (auto& child : scene_->children()) {
        if (child->name() != "spark") continue;
        double a = 2 * PI * i / SPARKS + t / 1500.0;
        // Each spark flies from radius 90 to 160 while fading out, then restarts. The 0.13 step
        // staggers them: at 450 ms the first is at 125, half faded.
        double r = 90 + 70 * std::fmod(t / 900.0 + i * 0.13, 1.0);
        child->setPosition(480 + r * std::cos(a), 300 + r * std::sin(a));
        child->setAlpha(1 - std::fmod(t / 900.0 + i * 0.13, 1.0));
        ++i;
    }
    progress_->setScaleX(lengthMs_ > 0 ? std::clamp(t / lengthMs_, 0.0, 1.0) : 1.0);
    countdown_->setText(finished_ ? "" : std::to_string(secondsLeft()));
}

bool RewardedVideoPlayer::finish() {
    if (!open_ || finished_) return false;
    // Set before drawFrame(), which reads it to draw the end state.
    finished_ = true;
    endTimer_.cancel();
    frameTimer_.cancel();
    drawFrame();
    caption_->setText("Reward earned! You can close the video now.");
    if (auto badge = scene_->getChildByName("countdownBadge")) badge->setVisible(false);
    closeButton_->setVisible(true);
    // Called last, so the owner already sees finished() true and the close button showing.
    if (onFinished_) onFinished_();
    return true;
}

void RewardedVideoPlayer::close() {
    if (!open_) return;
    // The owner may drop its last reference to us in the callback.
    auto keep = shared();
    // Cleared before anything else is notified, so a nested close() returns at once and onClosed_
    // runs once.
    open_ = false;
    frameTimer_.cancel();
    endTimer_.cancel();
    subs_.clear();
    NativeLayer::get()->dismiss(this);
    if (onClosed_) onClosed_(finished_);
}

}  // namespace runtime
