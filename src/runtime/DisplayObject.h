#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Event.h"
#include "runtime/Geometry.h"
#include "runtime/Tween.h"

namespace runtime {

class DisplayObjectContainer;
class Stage;
class RenderContext;

// Base of everything in the display tree. A parent owns its children through shared pointers; the
// parent and stage links are plain pointers kept up to date by the container.
class DisplayObject : public EventDispatcher,
                      public NumericProperties,
                      public std::enable_shared_from_this<DisplayObject> {
  public:
    DisplayObject();
    ~DisplayObject() override;

    // What the dump calls this node ("DisplayObject", "Sprite", "MovieClip", "Bitmap", "TextField", ...).
    virtual std::string kind() const { return "DisplayObject"; }
    // The plain text the driver's dump shows for this node; only text fields have one.
    virtual std::optional<std::string> dumpText() const { return std::nullopt; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    void setX(double v);
    void setY(double v);
    void setPosition(double nx, double ny);
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v);
    // Degrees; kept in (-180, 180] like the platform we are modelled on.
    void setRotation(double deg);
    void setAlpha(double v);
    void setVisible(bool v);

    // Whether pointer events target this object (containers also have mouseChildren).
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    bool tabEnabled() const { return tabEnabled_; }
    void setTabEnabled(bool v) { tabEnabled_ = v; }
    // Shows the hand cursor while the pointer is over this object.
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }

    DisplayObjectContainer* parent() const { return parent_; }
    Stage* stage() const { return stage_; }
    std::shared_ptr<DisplayObject> shared() { return shared_from_this(); }
    std::weak_ptr<DisplayObject> weak() { return weak_from_this(); }

    // Transform from this object's space to its parent's, and to the stage.
    Matrix localMatrix() const;
    Matrix concatenatedMatrix() const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;

    // Bounds of the content in this object's own space (children included for containers).
    virtual Rectangle contentBounds() const { return {}; }
    // Bounds in the space of `space` (null: the stage's); the parent's space by default.
    Rectangle getBounds(const DisplayObject* space) const;
    Rectangle bounds() const;  // in the parent's space
    double width() const { return bounds().width; }
    double height() const { return bounds().height; }
    // Sets the scale so the bounds reach the given size (nothing when the content is empty).
    void setWidth(double w);
    void setHeight(double h);

    // Whether the stage point lies on this object's content (shape=true) or in its bounding box.
    virtual bool hitTestPoint(double stageX, double stageY, bool shape = false) const;
    // Content test in local coordinates; leaves use their bounds, containers ask their children.
    virtual bool hitTestLocal(double lx, double ly) const;

    // Numeric properties by name, for tweens and tools: the transform ones here, more in subclasses.
    std::optional<double> getNumber(std::string_view property) const override;
    bool setNumber(std::string_view property, double value) override;

    // Capture, target and bubble phases from the stage down to this object and back.
    bool dispatchEvent(Event& event) override;

    // Draws this object's own content (not its children) with the given transform and alpha.
    virtual void renderContent(RenderContext&, const Matrix&, double) {}

    // Tells the stage that the next frame must be drawn.
    void invalidate() const;

  protected:
    friend class DisplayObjectContainer;
    friend class Stage;
    // Called by containers when this object joins or leaves a tree that hangs from a stage.
    virtual void setStage(Stage* s);

  private:
    std::string name_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    bool tabEnabled_ = false;
    bool buttonMode_ = false;
    DisplayObjectContainer* parent_ = nullptr;
    Stage* stage_ = nullptr;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace runtime
