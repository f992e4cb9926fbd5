#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/Event.h"

namespace runtime {

// Sent on NativeDialog's dispatcher when a dialog's button was pressed and it has gone. `button` is the
// index of the button pressed (0 for an alert's one button).
class NativeDialogEvent : public Event {
  public:
    static constexpr const char* CLOSED = "nativeDialogClosed";
    NativeDialogEvent(int dialogId, int pressed) : Event(CLOSED), id(dialogId), button(pressed) {}
    int id;
    int button;
};

// The platform's alert dialog, drawn above the stage in the game's own style: a title, a message and one
// button. It takes every tap until its button is pressed. As on a phone, the app loses the foreground
// while a dialog shows: the first dialog sends "deactivate", closing the last one sends "activate".
class NativeDialog {
  public:
    struct Shown {
        int id;
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
    };

    // Shows an alert dialog above any already showing.
    static void show(int id, const std::string& title, const std::string& message, const std::string& button);
    // The same with several buttons, first one first; `onPressed` runs with the button's index before
    // the closed event. Used by the platform's own dialogs (the rating dialog).
    static void showChoice(int id, const std::string& title, const std::string& message,
                           std::vector<std::string> buttons, std::function<void(int button)> onPressed);

    // Presses a button of the top dialog, as a tap on it does; false when no dialog shows.
    static bool pressTop(int button = 0);
    // The dialogs showing, bottom first.
    static std::vector<Shown> showing();

    [[nodiscard]] static Subscription addEventListener(const std::string& type, Listener fn,
                                                       int priority = 0);
    static std::size_t listenerCount(const std::string& type);

    static nlohmann::json dumpState();
};

}  // namespace runtime
