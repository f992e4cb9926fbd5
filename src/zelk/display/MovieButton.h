#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Event.h"
#include "runtime/MovieClip.h"
#include "runtime/TextField.h"

namespace zelk {

// A button whose look is a timeline with one labelled stretch of frames per state.
// Presses are the platform's click: subscribe with addEventListener(MouseTouchEvent::CLICK, ...). The
// states only animate the button; they never make clicks.
//
// Each state label starts a stretch of frames up to the next label; the button plays its state's stretch
// and rests on its last frame. A state without a label keeps the look in force. Lay out "enabled" as the
// last stretch: any other state there plays out and then falls back to frame 1.
//
// Made from an asset package (code class CODE_CLASS, or registered by linkage) the button finishes its
// set-up once the package has built its children. Made in code, add the children first (the first one is
// the hit area) and call setup(), or let the first entry into the stage do it.
class MovieButton : public runtime::MovieClip {
  public:
    // State names: the labels of the timeline and the types of the state events the button sends itself.
    static constexpr const char* PRESS = "press";
    static constexpr const char* RELEASE = "release";
    static constexpr const char* OVER = "over";
    static constexpr const char* OUT = "out";
    static constexpr const char* ENABLED = "enabled";
    static constexpr const char* DISABLED = "disabled";
    static constexpr const char* SELECTED = "selected";

    // The code class name asset packages give buttons.
    static constexpr const char* CODE_CLASS = "zelk.display.MovieButton";

    explicit MovieButton(int totalFrames = 1);
    ~MovieButton() override;
    std::string kind() const override { return "MovieButton"; }

    // Finishes creation from the children present: hit child, title field. Runs once; later calls do
    // nothing. Packages run it after building; a button made in code runs it on its first stage entry.
    void setup();

    bool enabled() const { return enabled_; }
    void setEnabled(bool v);
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }

    bool selected() const { return selected_; }
    // Selecting deselects the rest of the group, disables this button and shows "selected".
    void setSelected(bool v);

    // The text of mcTitle.txtTitle, or else of the child txtTitle; "" when the button has neither.
    std::string title() const;
    // Does nothing when the button has no title field.
    void setTitle(const std::string& text);
    // The title field, or null.
    runtime::TextFieldPtr titleField() const;

    // The state last entered ("enabled" for a new button).
    const std::string& status() const { return status_; }
    // The first child: invisible (alpha 0), the button's hit area. Null before setup or without children.
    const runtime::DisplayObjectPtr& hitChild() const { return hitChild_; }
    // Whether the frame stepper is running.
    bool stepping() const { return stepper_.active(); }

    // Name of the selection group; buttons of one group are selected one at a time.
    std::optional<std::string> group;
    // Free for the screens' use.
    std::uint32_t id = 0;
    std::any buttonData;

    // Every button of the group: selected false, enabled true.
    static void deselectByGroup(const std::string& group);
    // The first button of the group, in order of creation, that is selected; null when none is.
    static std::shared_ptr<MovieButton> getSelectedButton(const std::string& group);
    // Every live button, in order of creation.
    static std::vector<std::shared_ptr<MovieButton>> allButtons();

    // Runs setup() once the package has built the children.
    void childrenBuilt() override;

  private:
    void attachInput();
    void detachInput();
    void listenToStates();
    void onAddedToStage();
    void onRemovedFromStage();
    void sendState(const char* state);
    void frameControl(const std::string& label);
    void step();
    void startStepper();
    void stopStepper();
    void release();
    void onStageRelease();
    runtime::TextFieldPtr findTitleField() const;

    bool setUp_ = false;
    bool enabled_ = true;
    bool selected_ = false;
    bool waitingForRelease_ = false;
    std::string status_ = ENABLED;
    bool leftStage_ = false;
    runtime::DisplayObjectPtr hitChild_;
    runtime::TextFieldPtr title_;
    runtime::Subscriptions stateListeners_;
    runtime::Subscriptions inputListeners_;
    runtime::Subscriptions stageListeners_;
    runtime::Subscription stageRelease_;
    runtime::Subscription stepper_;
};

using MovieButtonPtr = std::shared_ptr<MovieButton>;

}  // namespace zelk
