#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Event.h"
#include "runtime/MovieClip.h"

namespace zelk {

// A two-state toggle whose state is the label of the frame it shows: "on", "off", "onDisabled" or
// "offDisabled". A click flips it; every write of `selected` sends the change event, changed or not.
class CheckBox : public runtime::MovieClip {
  public:
    static constexpr const char* ON = "on";
    static constexpr const char* OFF = "off";
    static constexpr const char* ON_DISABLED = "onDisabled";
    static constexpr const char* OFF_DISABLED = "offDisabled";

    // The code class name asset packages give check boxes.
    static constexpr const char* CODE_CLASS = "zelk.display.CheckBox";

    explicit CheckBox(int totalFrames = 1);
    ~CheckBox() override;
    std::string kind() const override { return "CheckBox"; }

    // Read from the frame shown: "on" or "onDisabled".
    bool selected() const;
    // Shows the frame for v and the present enabled state, then sends the change event.
    void setSelected(bool v);
    // Read from the frame shown: "on" or "off".
    bool enabled() const;
    void setEnabled(bool v);

    // Every live check box, in order of creation.
    static std::vector<std::shared_ptr<CheckBox>> allCheckBoxes();

    // A package has built the four frames: start on "off".
    void childrenBuilt() override;

  private:
    void show(bool selected, bool enabled);
    // Which of the four frames is shown; false when the timeline shows none of them.
    bool readFrame(bool& selected, bool& enabled) const;

    // Only for a timeline without the four labels (a box made in code): the state is kept here instead.
    bool selectedFallback_ = false;
    bool enabledFallback_ = true;
    runtime::Subscription click_;
};

using CheckBoxPtr = std::shared_ptr<CheckBox>;

}  // namespace zelk
