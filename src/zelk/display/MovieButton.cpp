#include "zelk/display/MovieButton.h"

#include "runtime/Input.h"
#include "runtime/Library.h"
#include "runtime/Stage.h"
#include "zelk/display/InstanceList.h"

namespace zelk {

namespace {

constexpr const char* kStates[] = {MovieButton::PRESS,   MovieButton::RELEASE, MovieButton::OVER,
                                   MovieButton::OUT,     MovieButton::ENABLED, MovieButton::DISABLED,
                                   MovieButton::SELECTED};
}  // namespace

MovieButton::MovieButton(int totalFrames) : MovieClip(totalFrames) {
    InstanceList<MovieButton>::join(this);
    stop();
    setMouseChildren(false);
    setTabEnabled(false);
    setTabChildren(false);
    listenToStates();
    attachInput();
    setButtonMode(true);
    stageListeners_ += addEventListener(runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event& e) {
        if (e.target() == this) onAddedToStage();
    });
    stageListeners_ += addEventListener(runtime::EventType::REMOVED_FROM_STAGE, [this](runtime::Event& e) {
        if (e.target() == this) onRemovedFromStage();
    });
}

MovieButton::~MovieButton() {
    InstanceList<MovieButton>::leave(this);
}

void MovieButton::childrenBuilt() {
    MovieClip::childrenBuilt();
    // A package may ask for a playing timeline; a button rests on frame 1 until its first state.
    gotoAndStop(1);
    setup();
}

void MovieButton::setup() {
    if (setUp_) return;
    setUp_ = true;
    hitChild_ = getChildAt(0);
    if (hitChild_) {
        hitChild_->setAlpha(0);
        setHitArea(hitChild_);
    }
    title_ = findTitleField();
    if (title_) title_->setMouseEnabled(false);
}

runtime::TextFieldPtr MovieButton::findTitleField() const {
    if (auto holder = getChild<runtime::DisplayObjectContainer>("mcTitle"))
        if (auto field = holder->getChild<runtime::TextField>("txtTitle")) return field;
    return getChild<runtime::TextField>("txtTitle");
}

runtime::TextFieldPtr MovieButton::titleField() const {
    return setUp_ ? title_ : findTitleField();
}

std::string MovieButton::title() const {
    auto field = titleField();
    return field ? field->text() : std::string();
}

void MovieButton::setTitle(const std::string& text) {
    if (auto field = titleField()) field->setText(text);
}

void MovieButton::listenToStates() {
    stateListeners_.clear();
    for (const char* state : kStates)
        stateListeners_ += addEventListener(state, [this, state](runtime::Event&) { frameControl(state); });
}

void MovieButton::attachInput() {
    // A button that has left the stage stays deaf, whatever is written to it afterwards.
    if (leftStage_) return;
    inputListeners_.clear();
    using namespace runtime::PointerEventType;
    inputListeners_ += addEventListener(MOUSE_OVER, [this](runtime::Event&) { sendState(OVER); });
    inputListeners_ +=
        addEventListener(runtime::EventType::FOCUS_IN, [this](runtime::Event&) { sendState(OVER); });
    inputListeners_ += addEventListener(MOUSE_OUT, [this](runtime::Event&) {
        waitingForRelease_ = false;
        if (status_ != OUT) sendState(OUT);
    });
    inputListeners_ += addEventListener(MOUSE_DOWN, [this](runtime::Event&) {
        waitingForRelease_ = true;
        sendState(PRESS);
    });
    // The wait outlasts one release: it ends only when the pointer leaves the button.
    inputListeners_ += addEventListener(MOUSE_UP, [this](runtime::Event&) {
        if (waitingForRelease_) release();
    });
}

void MovieButton::detachInput() {
    inputListeners_.clear();
    waitingForRelease_ = false;
}

void MovieButton::onAddedToStage() {
    setup();
    if (leftStage_) {
        // Brought back after leaving: listen again as a fresh button would.
        leftStage_ = false;
        listenToStates();
        if (enabled_) attachInput();
    }
    if (title_ && stage())
        stageRelease_ = stage()->addEventListener(runtime::PointerEventType::MOUSE_UP,
                                                  [this](runtime::Event&) { onStageRelease(); });
}

void MovieButton::onRemovedFromStage() {
    leftStage_ = true;
    stateListeners_.clear();
    detachInput();
    stageRelease_.reset();
    stopStepper();
}

void MovieButton::onStageRelease() {
    for (auto& button : allButtons())
        if (button->stage() && button->currentLabel() == PRESS) button->release();
}

void MovieButton::release() {
    sendState(RELEASE);
}

void MovieButton::setEnabled(bool v) {
    enabled_ = v;
    if (v)
        attachInput();
    else
        detachInput();
    setButtonMode(v);
    sendState(v ? ENABLED : DISABLED);
    setMouseEnabled(v);
}

void MovieButton::setSelected(bool v) {
    if (group && v) deselectByGroup(*group);
    selected_ = v;
    setEnabled(!v);
    if (v) sendState(SELECTED);
}

void MovieButton::sendState(const char* state) {
    runtime::Event e(state);
    dispatchEvent(e);
}

void MovieButton::frameControl(const std::string& label) {
    stopStepper();
    // A state without a label of its own keeps the look in force: a timeline may leave out "over" and
    // "out", and a pressed button then still shows "press" until some release on the stage.
    if (hasLabel(label)) gotoAndStop(label);
    status_ = label;
    startStepper();
}

void MovieButton::startStepper() {
    stepper_ = addEventListener(runtime::EventType::ENTER_FRAME, [this](runtime::Event&) { step(); });
}

void MovieButton::stopStepper() {
    stepper_.reset();
}

void MovieButton::step() {
    int before = currentFrame();
    nextFrame();  // stays put on the last frame
    if (currentLabel() != status_) {
        // Stepped into the next state's stretch: rest on the last frame of our own.
        stopStepper();
        if (currentFrame() != before) prevFrame();
    } else if (currentFrame() == totalFrames()) {
        if (status_ == ENABLED)
            stopStepper();
        else
            gotoAndStop(1);  // the next step brings it to rest
    }
}

void MovieButton::deselectByGroup(const std::string& group) {
    for (auto& button : allButtons())
        if (button->group && *button->group == group) {
            button->setSelected(false);
            button->setEnabled(true);
        }
}

std::shared_ptr<MovieButton> MovieButton::getSelectedButton(const std::string& group) {
    for (auto& button : allButtons())
        if (button->group && *button->group == group && button->selected_) return button;
    return nullptr;
}

std::vector<std::shared_ptr<MovieButton>> MovieButton::allButtons() {
    return InstanceList<MovieButton>::all();
}

}  // namespace zelk
