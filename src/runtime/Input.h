#pragma once

#include <memory>

#include "runtime/DisplayObject.h"
#include "runtime/Event.h"

namespace runtime {

class Stage;

namespace PointerEventType {
inline constexpr const char* MOUSE_DOWN = "mouseDown";
inline constexpr const char* MOUSE_UP = "mouseUp";
inline constexpr const char* MOUSE_MOVE = "mouseMove";
inline constexpr const char* MOUSE_OVER = "mouseOver";
inline constexpr const char* MOUSE_OUT = "mouseOut";
inline constexpr const char* CLICK = "click";
}  // namespace PointerEventType

// Mouse and touch alike: stage coordinates, and the coordinates in the current listener's space.
class PointerEvent : public Event {
  public:
    PointerEvent(std::string type, double sx, double sy, bool bubbles = true)
        : Event(std::move(type), bubbles), stageX(sx), stageY(sy) {}
    double stageX;
    double stageY;
    // In the space of the event's target.
    double localX = 0;
    double localY = 0;
};

// Turns pointer input at stage coordinates into events on the top-most object that takes input.
class InputManager {
  public:
    explicit InputManager(Stage& stage) : stage_(stage) {}

    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    void pointerMove(double x, double y);

    // The object that pointer events at this stage point go to (the stage when nothing else takes it).
    DisplayObject* targetAt(double x, double y) const;
    // Whether the hand cursor should show now (an object under the pointer asks for it).
    bool wantsHandCursor() const { return handCursor_; }
    DisplayObject* hovered() const { return hover_.lock().get(); }

  private:
    std::shared_ptr<DisplayObject> pick(double x, double y) const;
    void send(const std::shared_ptr<DisplayObject>& target, const char* type, double x, double y);
    void updateHover(const std::shared_ptr<DisplayObject>& target, double x, double y);

    Stage& stage_;
    std::weak_ptr<DisplayObject> hover_;
    std::weak_ptr<DisplayObject> pressed_;
    bool handCursor_ = false;
};

}  // namespace runtime
