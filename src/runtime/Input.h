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

namespace KeyboardEventType {
inline constexpr const char* KEY_DOWN = "keyDown";
}  // namespace KeyboardEventType

// A key press, sent on the stage. `key` is the key's name in lower case: "escape", "enter", "space",
// "left", "right", "f11", a letter ("u"), "back" (a phone's Back key), or SDL's name for any other.
class KeyboardEvent : public Event {
  public:
    KeyboardEvent(std::string type, std::string keyName, bool altDown, bool ctrlDown, bool shiftDown)
        : Event(std::move(type), false),
          key(std::move(keyName)),
          alt(altDown),
          ctrl(ctrlDown),
          shift(shiftDown) {}
    std::string key;
    bool alt;
    bool ctrl;
    bool shift;
};

// One key press as the platform reports it; `repeat` marks the copies a held key sends.
struct KeyPress {
    std::string key;
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool repeat = false;
};

// Turns pointer input at stage coordinates into events on the top-most object that takes input.
class InputManager {
  public:
    explicit InputManager(Stage& stage) : stage_(stage) {}

    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    void pointerMove(double x, double y);
    // Sends KEY_DOWN on the stage. A held key's repeats are dropped here, so nothing counts them as presses.
    void keyDown(const KeyPress& press);

    // Taps `object` as a finger would at the centre of its bounds: mouseDown, mouseUp and click go to the
    // top-most object there, and only when that is `object` or inside it (not covered, not hidden, taking
    // input). The pointer's own press and hover are left alone. False when nothing was tapped.
    bool tap(DisplayObject& object);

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
