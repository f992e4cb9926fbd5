#pragma once
#include <functional>
#include <string>

#include "screens/utils/ModalScreen.h"

namespace screens::alert {

// A modal message with an OK button, shown in the group "priority" with an AlertData. Its backdrop
// covers the whole device screen and takes every tap below it until OK is pressed.
class ScreenAlert : public screens::utils::ModalScreen {
  public:
    static constexpr const char* CODE_CLASS = "screens.alert.ScreenAlert";
    // Top of the band the title is centred in, design units.
    static constexpr double TITLE_TOP = 165;

    std::string kind() const override { return "ScreenAlert"; }

  protected:
    std::function<void()> showContent() override;
};

}  // namespace screens::alert
