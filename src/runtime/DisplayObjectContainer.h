#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/DisplayObject.h"

namespace runtime {

// Ordered children, first drawn first (the last child is on top).
class DisplayObjectContainer : public DisplayObject {
  public:
    ~DisplayObjectContainer() override;
    std::string kind() const override { return "DisplayObjectContainer"; }

    // Adds (or moves) the child to the top; a child of another parent is taken from it first.
    DisplayObjectPtr addChild(DisplayObjectPtr child);
    // index is clamped to [0, numChildren].
    DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
    // Removes the child when it is one of ours; returns it (null otherwise).
    DisplayObjectPtr removeChild(const DisplayObject* child);
    DisplayObjectPtr removeChildAt(int index);
    void removeChildren();

    DisplayObjectPtr getChildAt(int index) const;
    DisplayObjectPtr getChildByName(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> getChild(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(getChildByName(name));
    }
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const DisplayObject* child, int index);
    int numChildren() const { return static_cast<int>(children_.size()); }
    bool contains(const DisplayObject* obj) const;
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    // Whether pointer events may target the children.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }
    bool tabChildren() const { return tabChildren_; }
    void setTabChildren(bool v) { tabChildren_ = v; }

    Rectangle contentBounds() const override;
    bool hitTestLocal(double lx, double ly) const override;

  protected:
    void setStage(Stage* s) override;

  private:
    void detach(const DisplayObjectPtr& child);
    std::vector<DisplayObjectPtr> children_;
    bool mouseChildren_ = true;
    bool tabChildren_ = true;
};

using ContainerPtr = std::shared_ptr<DisplayObjectContainer>;

// Builds a node and gives it a name in one go: make<Sprite>("button").
template <class T, class... Args>
std::shared_ptr<T> make(std::string name = {}, Args&&... args) {
    auto obj = std::make_shared<T>(std::forward<Args>(args)...);
    obj->setName(std::move(name));
    return obj;
}

}  // namespace runtime
