#include "runtime/Stage.h"

#include <algorithm>

#include "runtime/MovieClip.h"

namespace runtime {

Stage::Stage(int width, int height) : width_(width), height_(height) {
    // The stage is its own stage; children learn about it when they are added.
    DisplayObject::setStage(this);
}

Stage::~Stage() {
    // The children are destroyed after this body, when the stage is no longer a stage: the playing clips
    // among them must not call back into it, so they forget the list here.
    for (MovieClip* clip : playing_)
        if (clip) clip->registered_ = false;
    playing_.clear();
}

void Stage::setSize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    invalidate();
    Event e(EventType::RESIZE);
    EventDispatcher::dispatchEvent(e);
}

void Stage::setPixelDensity(double density) {
    if (!(density > 0) || density == pixelDensity_) return;
    pixelDensity_ = density;
    invalidate();
    Event e(PIXEL_DENSITY_CHANGE);
    EventDispatcher::dispatchEvent(e);
}

Rectangle Stage::visibleArea() const {
    return visibleArea_ ? *visibleArea_ : Rectangle{0, 0, double(width_), double(height_)};
}

void Stage::setVisibleArea(const Rectangle& area) {
    if (area.empty()) return;
    Rectangle before = visibleArea();
    visibleArea_ = area;
    if (before.x == area.x && before.y == area.y && before.width == area.width &&
        before.height == area.height)
        return;
    invalidate();
    Event e(VISIBLE_AREA_CHANGE);
    EventDispatcher::dispatchEvent(e);
}

bool Stage::requestOrientation(const std::string& target) {
    if (target == orientation_) return true;
    StageOrientationEvent changing(EventType::ORIENTATION_CHANGING, orientation_, target, true);
    EventDispatcher::dispatchEvent(changing);
    if (changing.isDefaultPrevented()) return false;
    std::string before = orientation_;
    orientation_ = target;
    invalidate();
    StageOrientationEvent changed(EventType::ORIENTATION_CHANGE, before, target, false);
    EventDispatcher::dispatchEvent(changed);
    return true;
}

void Stage::registerPlaying(MovieClip* clip) {
    if (std::find(playing_.begin(), playing_.end(), clip) == playing_.end()) playing_.push_back(clip);
}

void Stage::unregisterPlaying(MovieClip* clip) {
    auto it = std::find(playing_.begin(), playing_.end(), clip);
    if (it != playing_.end()) *it = nullptr;  // compacted in enterFrame, never during a walk
}

namespace {
void sendEnterFrame(DisplayObject& node, std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (node.hasEventListener(EventType::ENTER_FRAME)) out.push_back(node.shared());
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&node))
        for (auto& child : c->children()) sendEnterFrame(*child, out);
}
}  // namespace

bool Stage::hasPlayingClips() const {
    return std::any_of(playing_.begin(), playing_.end(), [](MovieClip* c) { return c != nullptr; });
}

bool Stage::hasClipsAtDisplayRate() const {
    return std::any_of(playing_.begin(), playing_.end(),
                       [](MovieClip* c) { return c != nullptr && c->frameRate() <= 0; });
}

double Stage::nextClipFrameAt() const {
    double due = -1;
    for (MovieClip* c : playing_) {
        if (!c || c->frameRate() <= 0) continue;
        double at = c->nextFrameAt();
        if (due < 0 || at < due) due = at;
    }
    return due;
}

void Stage::enterFrame() {
    enterFrame(double(frameNumber_ + 1) * 1000.0 / frameRate_);
}

void Stage::enterFrame(double nowMs) {
    ++frameNumber_;
    // Advance clips first (frame code runs here), then tell frame listeners.
    auto clips = playing_;
    std::vector<std::shared_ptr<DisplayObject>> alive;
    for (MovieClip* c : clips)
        if (c) alive.push_back(c->shared());
    for (auto& c : alive) {
        auto* clip = static_cast<MovieClip*>(c.get());
        if (clip->stage() == this && clip->isPlaying()) clip->tick(nowMs);
    }
    playing_.erase(std::remove(playing_.begin(), playing_.end(), nullptr), playing_.end());

    std::vector<std::shared_ptr<DisplayObject>> listeners;
    if (hasEventListener(EventType::ENTER_FRAME)) listeners.push_back(shared());
    for (auto& child : children()) sendEnterFrame(*child, listeners);
    for (auto& l : listeners) {
        Event e(EventType::ENTER_FRAME);
        l->EventDispatcher::dispatchEvent(e);
    }
}

}  // namespace runtime
