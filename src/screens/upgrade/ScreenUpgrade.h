#pragma once
#include <array>
#include <memory>
#include <string>

#include "rules/UpgradeTable.h"
#include "runtime/Event.h"
#include "screens/upgrade/UpgradeItem.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/display/BitmapText.h"
#include "zelk/display/MovieButton.h"

namespace screens::upgrade {

// The upgrade panel: one row per upgrade, sliding in from below over the game screen in the group
// "popups" and out upwards when it is closed.
class ScreenUpgrade : public zelk::ScreenBase {
  public:
    // The code class name of the panel's visual class.
    static constexpr const char* CODE_CLASS = "screens.upgrade.ScreenUpgrade";

    // The rows, in the panel's order: one per upgrade of the table, each a child of the layout.
    static constexpr const auto& ROWS = rules::UPGRADES;

    ScreenUpgrade();
    ~ScreenUpgrade() override;
    std::string kind() const override { return "ScreenUpgrade"; }

    // Re-tests the buy state of every row.
    void checkButtons();
    // The row of an upgrade id, or null.
    UpgradeItemPtr row(const std::string& id) const;

  protected:
    void onEnter() override;
    void onExit() override;

  private:
    void onClose();

    std::array<UpgradeItemPtr, rules::UPGRADE_COUNT> rows_;
    zelk::BitmapTextPtr txtTitle_;
    zelk::MovieButtonPtr buttonClose_;
    // The stage-wide tap and the close button, while the panel is on the stage.
    runtime::Subscriptions shown_;
};

}  // namespace screens::upgrade
