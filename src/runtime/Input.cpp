/*
 * Finds the object under a stage point and dispatches pointer events to it. A press, release or
 * move first picks the target by walking the tree from the stage down, front children first, then
 * updates hover, then sends its own event, so over and out listeners run before it. Press and
 * hover are remembered weakly between calls, so an object that is gone leaves an empty pointer and
 * gets no click.
 */
#include "runtime/Input.h"

#include "runtime/Bitmap.h"
#include "runtime/Stage.h"

namespace runtime {

namespace {
// Passive means something visible was hit that takes no input itself; the container around it can
// turn that into a Target of its own.
enum class Hit { Miss, Passive, Target };
struct PickResult {
    Hit hit = Hit::Miss;
    DisplayObject* target = nullptr;
};

// Shapes and bitmaps take no input themselves: a hit on them belongs to the container around them.
bool isInteractive(const DisplayObject& node) {
    return dynamic_cast<const DisplayObjectContainer*>(&node) != nullptr || node.kind() == "TextField";
}

// `parentM` maps the parent's space to the stage. With a parent at x 100 and a child at x 20,
// stage x 130 becomes 10 in the child once `m` is inverted.
PickResult pickNode(DisplayObject& node, Point stagePt, const Matrix& parentM) {
    if (!node.visible()) return {};
    Matrix m = parentM * node.localMatrix();
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&node)) {
        auto& kids = c->children();
        auto* sprite = dynamic_cast<Sprite*>(c);
        if (auto area = sprite ? sprite->hitArea() : nullptr) {
            // Children that take input still come first; the sprite itself is only where its hit area is.
            if (c->mouseChildren())
                for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                    PickResult r = pickNode(**it, stagePt, m);
                    // Only a Target counts here: a Passive shape outside the hit area must not
                    // make the sprite clickable.
                    if (r.hit == Hit::Target) return r;
                }
            if (c->mouseEnabled() && area->hitTestPoint(stagePt.x, stagePt.y, true)) return {Hit::Target, c};
            return {};
        }
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            PickResult r = pickNode(**it, stagePt, m);
            if (r.hit == Hit::Miss) continue;
            // With mouseChildren off, even a Target child is claimed by the container itself.
            if (r.hit == Hit::Target && c->mouseChildren()) return r;
            if (c->mouseEnabled()) return {Hit::Target, c};
            // Neither we nor our children take input: the pointer goes through to what lies below.
        }
        Point local = m.inverted().apply(stagePt);
        // The container's own drawing (a sprite's shapes) counts as its content.
        bool ownHit = false;
        if (auto* s = dynamic_cast<Sprite*>(c)) ownHit = s->graphics().hitTest(local.x, local.y);
        if (ownHit && c->mouseEnabled()) return {Hit::Target, c};
        return {};
    }
    Point local = m.inverted().apply(stagePt);
    if (!node.hitTestLocal(local.x, local.y)) return {};
    // A text field with its mouse input off is a Miss, not Passive, so its container is not hit
    // through it.
    if (isInteractive(node)) return node.mouseEnabled() ? PickResult{Hit::Target, &node} : PickResult{};
    return {Hit::Passive, nullptr};
}
}  // namespace

DisplayObject* InputManager::targetAt(double x, double y) const {
    return pick(x, y).get();
}

// Falls back to the stage, so callers always have a target, and their shared pointer keeps it
// alive while listeners run.
std::shared_ptr<DisplayObject> InputManager::pick(double x, double y) const {
    PickResult r = pickNode(stage_, {x, y}, Matrix{});
    if (r.hit == Hit::Target && r.target) return r.target->shared();
    return stage_.shared();
}

void InputManager::send(const std::shared_ptr<DisplayObject>& target, const char* type, double x, double y) {
    PointerEvent e(type, x, y);
    Point local = target->globalToLocal({x, y});
    e.localX = local.x;
    e.localY = local.y;
    target->dispatchEvent(e);
}

void InputManager::updateHover(const std::shared_ptr<DisplayObject>& target, double x, double y) {
    auto old = hover_.lock();
    if (old != target) {
        // Stored before dispatching, so a listener that asks for the hovered object sees the new
        // one.
        hover_ = target;
        if (old && old->stage()) send(old, PointerEventType::MOUSE_OUT, x, y);
        if (target) send(target, PointerEventType::MOUSE_OVER, x, y);
    }
    handCursor_ = false;
    for (DisplayObject* p = target.get(); p; p = p->parent())
        if (p->buttonMode()) {
            handCursor_ = true;
            break;
        }
}

void InputManager::pointerDown(double x, double y) {
    auto target = pick(x, y);
    updateHover(target, x, y);
    pressed_ = target;
    send(target, PointerEventType::MOUSE_DOWN, x, y);
}

void InputManager::pointerUp(double x, double y) {
    auto target = pick(x, y);
    updateHover(target, x, y);
    send(target, PointerEventType::MOUSE_UP, x, y);
    // A click needs the press and the release on the same object, and that object still on the stage.
    auto pressed = pressed_.lock();
    // Cleared before the click goes out, so a second release without a new press gives no click.
    pressed_.reset();
    if (pressed && pressed == target && target->stage()) send(target, PointerEventType::CLICK, x, y);
}

void InputManager::keyDown(const KeyPress& press) {
    if (press.repeat) return;
    KeyboardEvent e(KeyboardEventType::KEY_DOWN, press.key, press.alt, press.ctrl, press.shift);
    stage_.dispatchEvent(e);
}

bool InputManager::tap(DisplayObject& object) {
    if (!object.stage()) return false;
    for (const DisplayObject* p = &object; p; p = p->parent())
        if (!p->visible()) return false;
    Rectangle b = object.getBounds(nullptr);
    if (b.empty()) return false;
    // The centre is used as a stage point: bounds at x 100 with width 40 are tapped at x 120.
    double x = b.x + b.width / 2, y = b.y + b.height / 2;
    auto target = pick(x, y);
    bool inside = false;
    for (DisplayObject* p = target.get(); p; p = p->parent())
        if (p == &object) inside = true;
    if (!inside) return false;
    send(target, PointerEventType::MOUSE_DOWN, x, y);
    send(target, PointerEventType::MOUSE_UP, x, y);
    // The press or release listeners may have taken the target off the stage.
    if (target->stage()) send(target, PointerEventType::CLICK, x, y);
    return true;
}

void InputManager::pointerMove(double x, double y) {
    auto target = pick(x, y);
    updateHover(target, x, y);
    send(target, PointerEventType::MOUSE_MOVE, x, y);
}

}  // namespace runtime
