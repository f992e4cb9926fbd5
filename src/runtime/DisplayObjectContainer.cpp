/*
 * Keeps an ordered list of shared children in step with the raw parent pointer each child holds.
 * New children enter the list in addChildAt and leave it through detach; the other adding and
 * removing methods lead to these two. Both dispatch an event while parent and child are still
 * linked, so a listener may change the tree in the middle of the call. That is why the code after
 * a dispatch looks at parents, stage and positions again instead of relying on what it knew
 * before.
 */
#include "runtime/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/Stage.h"

namespace runtime {

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children may outlive us through other owners; they must not point back at a dead parent.
    for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObjectPtr DisplayObjectContainer::addChild(DisplayObjectPtr child) {
    return addChildAt(std::move(child), numChildren());
}

DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
    if (!child) throw std::invalid_argument("addChildAt: null child");
    // Walks from this container up to the root. Taking in an ancestor would close a ring: the
    // nodes would own each other through shared pointers, and walks along parent() would not end.
    for (const DisplayObject* p = this; p; p = p->parent())
        if (p == child.get()) throw std::invalid_argument("addChildAt: a node cannot contain itself");
    if (child->parent_ == this) {
        // A child that is already here is only reordered, with no ADDED event. With three
        // children, addChild of the first passes 3, which becomes 2, the top.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return child;
    }
    if (child->parent_) child->parent_->removeChild(child.get());
    // Clamped only after the child has left its old parent, as a REMOVED listener may have changed
    // the length of this list.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    Event added(EventType::ADDED, true);
    child->dispatchEvent(added);
    // An ADDED listener may have moved the child elsewhere; then its stage is no longer this
    // container's concern.
    if (stage() && child->parent_ == this) child->setStage(stage());
    invalidate();
    return child;
}

// The caller must pass a shared pointer of its own, not a reference into children_: the erase
// would destroy that element while child is still needed below.
void DisplayObjectContainer::detach(const DisplayObjectPtr& child) {
    Event removed(EventType::REMOVED, true);
    child->dispatchEvent(removed);
    if (child->stage()) child->setStage(nullptr);
    invalidate();
    // Searched only now, since the listeners above may have shifted or removed the child. If it is
    // gone from the list, parent_ is left alone because it may name a new parent.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
    }
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    DisplayObjectPtr keep = *it;
    detach(keep);
    return keep;
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    DisplayObjectPtr keep = children_[index];
    detach(keep);
    return keep;
}

void DisplayObjectContainer::removeChildren() {
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

// The index is the place after the move: with a, b, c, moving a to 2 gives b, c, a.
void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0) return;
    index = std::clamp(index, 0, numChildren() - 1);
    if (from == index) return;
    DisplayObjectPtr keep = children_[from];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, keep);
    invalidate();
}

bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
    for (const DisplayObject* p = obj; p; p = p->parent())
        if (p == this) return true;
    return false;
}

Rectangle DisplayObjectContainer::contentBounds() const {
    Rectangle r;
    for (auto& c : children_) {
        if (!c->visible()) continue;
        Rectangle cb = c->contentBounds();
        if (cb.empty()) continue;
        r = r.united(c->localMatrix().transformBounds(cb));
    }
    return r;
}

bool DisplayObjectContainer::hitTestLocal(double lx, double ly) const {
    for (auto& c : children_) {
        if (!c->visible()) continue;
        // The point comes in this container's space, and the inverse of the child's matrix takes
        // it to the child's own.
        Point p = c->localMatrix().inverted().apply({lx, ly});
        if (c->hitTestLocal(p.x, p.y)) return true;
    }
    return false;
}

void DisplayObjectContainer::setStage(Stage* s) {
    if (s == stage()) return;
    // A listener may drop the last owner of this container, so it is held until the call ends.
    // lock() gives null, without throwing, when no shared pointer owns it.
    auto keepAlive = weak_from_this().lock();
    DisplayObject::setStage(s);
    // A listener may have moved us again; only go on while the change still holds.
    if (stage() != s) return;
    // Listeners may change children_ during the loop, which would break its iterators. The copy
    // keeps the children alive, and those that have left are passed over.
    auto snapshot = children_;
    for (auto& c : snapshot)
        if (c->parent_ == this && stage() == s) c->setStage(s);
}

}  // namespace runtime
