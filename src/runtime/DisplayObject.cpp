/*
 * Holds a node's transform, alpha and visibility, maps points and boxes between nodes, and carries
 * events along the chain of parents. Setters ask the stage for a new frame only when a value
 * really changes. Width and height are not stored: they come from contentBounds, which subclasses
 * override, and the local matrix, and setting them changes the scale.
 */
#include "runtime/DisplayObject.h"

#include <cmath>
#include <vector>

#include "runtime/DisplayObjectContainer.h"
#include "runtime/Stage.h"

namespace runtime {

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

// A node outside a stage has nothing to redraw, so its setters just store their values.
void DisplayObject::invalidate() const {
    if (stage_) stage_->invalidate();
}

void DisplayObject::setX(double v) {
    if (v != x_) {
        x_ = v;
        invalidate();
    }
}
void DisplayObject::setY(double v) {
    if (v != y_) {
        y_ = v;
        invalidate();
    }
}
void DisplayObject::setPosition(double nx, double ny) {
    setX(nx);
    setY(ny);
}
void DisplayObject::setScaleX(double v) {
    if (v != scaleX_) {
        scaleX_ = v;
        invalidate();
    }
}
void DisplayObject::setScaleY(double v) {
    if (v != scaleY_) {
        scaleY_ = v;
        invalidate();
    }
}
void DisplayObject::setScale(double v) {
    setScaleX(v);
    setScaleY(v);
}
void DisplayObject::setRotation(double deg) {
    // fmod of an infinity is NaN, which would then spoil every matrix built from this node.
    if (!std::isfinite(deg)) return;
    // fmod keeps the sign and stays within a turn, so one correction is enough: 270 becomes -90,
    // and -180 becomes 180. A full turn on an unrotated node gives 0 and asks for no frame.
    double r = std::fmod(deg, 360.0);
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    if (r != rotation_) {
        rotation_ = r;
        invalidate();
    }
}
void DisplayObject::setAlpha(double v) {
    if (v != alpha_) {
        alpha_ = v;
        invalidate();
    }
}
void DisplayObject::setVisible(bool v) {
    if (v != visible_) {
        visible_ = v;
        invalidate();
    }
}

Matrix DisplayObject::localMatrix() const {
    return Matrix::fromParts(x_, y_, scaleX_, scaleY_, rotation_);
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = localMatrix();
    // Each parent is multiplied on the left, so a point goes through the node's own transform
    // first and the outermost one last. In a detached tree the walk ends at its topmost node,
    // whose parent space then stands in for the stage's.
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Point DisplayObject::localToGlobal(Point p) const {
    return concatenatedMatrix().apply(p);
}
Point DisplayObject::globalToLocal(Point p) const {
    return concatenatedMatrix().inverted().apply(p);
}

Rectangle DisplayObject::getBounds(const DisplayObject* space) const {
    Rectangle local = contentBounds();
    // Empty content still has a place: the result is a box of no size at the node's origin, in the
    // space asked for.
    if (local.empty()) {
        Point o = space ? space->globalToLocal(localToGlobal({0, 0})) : localToGlobal({0, 0});
        return {o.x, o.y, 0, 0};
    }
    Matrix toSpace = concatenatedMatrix();
    // Goes up to the root and back down into `space`, which gives a meaningful box only when both
    // nodes share that root.
    if (space) toSpace = space->concatenatedMatrix().inverted() * toSpace;
    return toSpace.transformBounds(local);
}

Rectangle DisplayObject::bounds() const {
    Rectangle local = contentBounds();
    if (local.empty()) return {x_, y_, 0, 0};
    return localMatrix().transformBounds(local);
}

void DisplayObject::setWidth(double w) {
    Rectangle local = contentBounds();
    if (local.empty()) return;
    // Keep the rotation; scale the unrotated content so its transformed width becomes w.
    double current = bounds().width;
    // Avoids a division by zero. A node whose width was set to 0 therefore ignores later widths
    // until its scale is set directly.
    if (current <= 0) return;
    // An unrotated node with content 200 wide and scale 0.5 measures 100; asking for 50 gives 0.5
    // * 50 / 100 = 0.25.
    setScaleX(scaleX_ * w / current);
}

void DisplayObject::setHeight(double h) {
    Rectangle local = contentBounds();
    if (local.empty()) return;
    double current = bounds().height;
    if (current <= 0) return;
    setScaleY(scaleY_ * h / current);
}

bool DisplayObject::hitTestLocal(double lx, double ly) const {
    return contentBounds().contains(lx, ly);
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shape) const {
    if (shape) {
        // Testing in the node's own space respects rotation. A square turned by 45 degrees is
        // missed at the corners of its upright box, which the test below would count as hits.
        Point p = globalToLocal({stageX, stageY});
        return hitTestLocal(p.x, p.y);
    }
    return getBounds(nullptr).contains(stageX, stageY);
}

std::optional<double> DisplayObject::getNumber(std::string_view p) const {
    if (p == "x") return x_;
    if (p == "y") return y_;
    if (p == "scaleX") return scaleX_;
    if (p == "scaleY") return scaleY_;
    if (p == "rotation") return rotation_;
    if (p == "alpha") return alpha_;
    if (p == "width") return width();
    if (p == "height") return height();
    return std::nullopt;
}

// True means the name is known, not that something changed: a width set on empty content is
// ignored and still returns true.
bool DisplayObject::setNumber(std::string_view p, double v) {
    if (p == "x")
        setX(v);
    else if (p == "y")
        setY(v);
    else if (p == "scaleX")
        setScaleX(v);
    else if (p == "scaleY")
        setScaleY(v);
    else if (p == "rotation")
        setRotation(v);
    else if (p == "alpha")
        setAlpha(v);
    else if (p == "width")
        setWidth(v);
    else if (p == "height")
        setHeight(v);
    else
        return false;
    return true;
}

bool DisplayObject::dispatchEvent(Event& event) {
    // The path is fixed before any listener runs and keeps every node alive while the event travels.
    std::vector<std::shared_ptr<DisplayObject>> path;
    // Collected from the nearest parent outwards, so capturing walks it backwards and bubbling
    // forwards. A node that no shared pointer owns has nothing to lock and is left out.
    for (DisplayObjectContainer* p = parent_; p; p = p->parent()) {
        auto self = p->weak_from_this().lock();
        if (self) path.push_back(self);
    }
    // A listener may drop the last reference to this node, and its members are still needed
    // afterwards.
    auto keepSelf = weak_from_this().lock();
    event.target_ = this;

    event.phase_ = EventPhase::Capturing;
    for (auto it = path.rbegin(); it != path.rend() && !event.propagationStopped(); ++it)
        (*it)->invokeListeners(event, true);

    if (!event.propagationStopped()) {
        event.phase_ = EventPhase::AtTarget;
        invokeListeners(event, false);
    }

    if (event.bubbles()) {
        event.phase_ = EventPhase::Bubbling;
        for (auto it = path.begin(); it != path.end() && !event.propagationStopped(); ++it)
            (*it)->invokeListeners(event, false);
    }
    event.phase_ = EventPhase::None;
    event.currentTarget_ = nullptr;
    // False tells the caller that a listener prevented the default action.
    return !event.isDefaultPrevented();
}

void DisplayObject::setStage(Stage* s) {
    if (s == stage_) return;
    auto keepAlive = weak_from_this().lock();
    if (s) {
        // Set before the event goes out, so its listeners already find the stage.
        stage_ = s;
        Event e(EventType::ADDED_TO_STAGE);
        // The qualified call bypasses the override above, so the notice does not travel through
        // the parents.
        EventDispatcher::dispatchEvent(e);
    } else {
        // Listeners of the removal still see the stage, so they can let go of what they hold there.
        Event e(EventType::REMOVED_FROM_STAGE);
        EventDispatcher::dispatchEvent(e);
        stage_ = nullptr;
    }
}

}  // namespace runtime
