#pragma once

#include "runtime/DisplayObjectContainer.h"
#include "runtime/Graphics.h"

namespace runtime {

// A container that can also draw filled shapes beneath its children.
class Sprite : public DisplayObjectContainer {
  public:
    Sprite() : graphics_([this] { invalidate(); }) {}
    std::string kind() const override { return "Sprite"; }

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    Rectangle contentBounds() const override {
        return graphics_.bounds().united(DisplayObjectContainer::contentBounds());
    }
    bool hitTestLocal(double lx, double ly) const override {
        return graphics_.hitTest(lx, ly) || DisplayObjectContainer::hitTestLocal(lx, ly);
    }
    void renderContent(RenderContext& ctx, const Matrix& m, double alpha) override {
        graphics_.render(ctx, m, alpha);
    }

    // Stands in for the sprite's own content when the pointer is picked: the sprite is hit exactly where
    // this object's shape is (usually an invisible child). Held weakly; none by default.
    DisplayObjectPtr hitArea() const { return hitArea_.lock(); }
    void setHitArea(const DisplayObjectPtr& area) { hitArea_ = area; }

  private:
    Graphics graphics_;
    std::weak_ptr<DisplayObject> hitArea_;
};

// A leaf that only draws shapes.
class Shape : public DisplayObject {
  public:
    Shape() : graphics_([this] { invalidate(); }) {}
    std::string kind() const override { return "Shape"; }
    Graphics& graphics() { return graphics_; }
    Rectangle contentBounds() const override { return graphics_.bounds(); }
    bool hitTestLocal(double lx, double ly) const override { return graphics_.hitTest(lx, ly); }
    void renderContent(RenderContext& ctx, const Matrix& m, double alpha) override {
        graphics_.render(ctx, m, alpha);
    }

  private:
    Graphics graphics_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace runtime
