#pragma once
#include <functional>
#include <memory>

#include "runtime/Event.h"
#include "zelk/base/screen/ScreenBase.h"

namespace zelk {
class BitmapText;
class MovieButton;
}  // namespace zelk

namespace screens::alert {

// A modal message with an OK button, shown in the group "priority" with an AlertData. Its backdrop
// covers the whole device screen and takes every tap below it until OK is pressed.
class ScreenAlert : public zelk::ScreenBase {
  public:
    static constexpr const char* CODE_CLASS = "screens.alert.ScreenAlert";
    // Top of the band the title is centred in, design units.
    static constexpr double TITLE_TOP = 165;

    ScreenAlert();
    ~ScreenAlert() override;
    std::string kind() const override { return "ScreenAlert"; }

    static void registerCodeClass();

  private:
    void onAdded();
    void onRemoved();
    void onOK();
    void onNo();

    std::function<void()> callback_;
    std::function<void()> onNo_;
    runtime::Subscriptions lifecycle_;
    runtime::Subscription okClick_;
    runtime::Subscriptions questionClicks_;
};

}  // namespace screens::alert
