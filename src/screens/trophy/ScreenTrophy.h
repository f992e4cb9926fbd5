#pragma once
#include <functional>

#include "runtime/Event.h"
#include "zelk/base/screen/ScreenBase.h"

namespace screens::trophy {

// The trophy reached at a level milestone, shown in the group "priority" with a TrophyData: the picture
// of its level over a full-screen backdrop, and an OK button.
class ScreenTrophy : public zelk::ScreenBase {
  public:
    static constexpr const char* CODE_CLASS = "screens.trophy.ScreenTrophy";

    ScreenTrophy();
    ~ScreenTrophy() override;
    std::string kind() const override { return "ScreenTrophy"; }

    static void registerCodeClass();

  private:
    void onAdded();
    void onRemoved();
    void onOK();

    std::function<void()> callback_;
    runtime::Subscriptions lifecycle_;
    runtime::Subscription okClick_;
};

}  // namespace screens::trophy
