#pragma once
#include <functional>
#include <string>

#include "screens/utils/ModalScreen.h"

namespace screens::trophy {

// The trophy reached at a level milestone, shown in the group "priority" with a TrophyData: the picture
// of its level over a full-screen backdrop, and an OK button.
class ScreenTrophy : public screens::utils::ModalScreen {
  public:
    static constexpr const char* CODE_CLASS = "screens.trophy.ScreenTrophy";

    std::string kind() const override { return "ScreenTrophy"; }

  protected:
    std::function<void()> showContent() override;
    void clearContent() override;
};

}  // namespace screens::trophy
