#include "zelk/display/CheckBox.h"

#include "runtime/Library.h"
#include "zelk/display/InstanceList.h"
#include "zelk/platform/events/MouseTouchEvent.h"

namespace zelk {

CheckBox::CheckBox(int totalFrames) : MovieClip(totalFrames) {
    InstanceList<CheckBox>::join(this);
    stop();
    setSelected(false);
    setButtonMode(true);
    setMouseChildren(false);
    click_ = addEventListener(MouseTouchEvent::CLICK, [this](runtime::Event&) { setSelected(!selected()); });
}

CheckBox::~CheckBox() {
    InstanceList<CheckBox>::leave(this);
}

void CheckBox::childrenBuilt() {
    MovieClip::childrenBuilt();
    // The labels exist only now: a box from a layout starts on "off".
    stop();
    setSelected(false);
}

bool CheckBox::readFrame(bool& selected, bool& enabled) const {
    std::string label = currentLabel();
    if (label == ON || label == ON_DISABLED) {
        selected = true;
    } else if (label == OFF || label == OFF_DISABLED) {
        selected = false;
    } else {
        return false;
    }
    enabled = label == ON || label == OFF;
    return true;
}

bool CheckBox::selected() const {
    bool s = selectedFallback_, e = enabledFallback_;
    readFrame(s, e);
    return s;
}

bool CheckBox::enabled() const {
    bool s = selectedFallback_, e = enabledFallback_;
    readFrame(s, e);
    return e;
}

void CheckBox::show(bool selected, bool enabled) {
    selectedFallback_ = selected;
    enabledFallback_ = enabled;
    const char* label = selected ? (enabled ? ON : ON_DISABLED) : (enabled ? OFF : OFF_DISABLED);
    if (hasLabel(label)) gotoAndStop(label);
}

void CheckBox::setSelected(bool v) {
    show(v, enabled());
    runtime::Event change(runtime::EventType::CHANGE);
    dispatchEvent(change);
}

void CheckBox::setEnabled(bool v) {
    setMouseEnabled(v);
    show(selected(), v);
}

std::vector<std::shared_ptr<CheckBox>> CheckBox::allCheckBoxes() {
    return InstanceList<CheckBox>::all();
}

}  // namespace zelk
