#pragma once
#include <memory>

#include "runtime/Event.h"
#include "runtime/MovieClip.h"

namespace screens::game {

class RockItem;

// The rock information of the game screen: the rock's name and coin value, and a health bar that
// follows its hitpoints.
class StoneInfo : public runtime::MovieClip {
  public:
    static constexpr const char* CODE_CLASS = "screens.game.StoneInfo";
    // How long the bar takes to reach a new value, seconds.
    static constexpr double BAR_SECONDS = 0.1;

    StoneInfo();
    ~StoneInfo() override;

    std::shared_ptr<RockItem> rockItem() const { return rock_.lock(); }
    // Follows this rock from now on; the rock already shown changes nothing.
    void setRockItem(const std::shared_ptr<RockItem>& rock);

  private:
    void updateBar();

    std::weak_ptr<RockItem> rock_;
    runtime::Subscription hitpoints_;
};

}  // namespace screens::game
