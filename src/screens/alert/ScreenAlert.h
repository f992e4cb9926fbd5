#pragma once
#include <functional>
#include <string>

#include "screens/utils/ModalScreen.h"

namespace screens::alert {

// A modal message with an OK button, shown in the group "priority" with an AlertData. Its backdrop
// covers the whole device screen and takes every tap below it until OK is pressed. An AlertData that
// asks a question shows a yes and a no in place of OK; the game asks every confirmation here.
class ScreenAlert : public screens::utils::ModalScreen {
  public:
    static constexpr const char* CODE_CLASS = "screens.alert.ScreenAlert";
    // Top of the band the title is centred in, design units.
    static constexpr double TITLE_TOP = 165;

    std::string kind() const override { return "ScreenAlert"; }

  protected:
    std::function<void()> showContent() override;
    void clearContent() override;

  private:
    // A question's yes or no: its action, the click sound, the hide.
    void answer(const std::function<void()>& action, const char* where);

    std::function<void()> yes_;
    std::function<void()> no_;
    runtime::Subscriptions questionClicks_;
};

}  // namespace screens::alert
