#pragma once
#include <array>
#include <memory>
#include <string>

#include "runtime/Event.h"
#include "screens/upgrade/UpgradeItem.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/display/BitmapText.h"
#include "zelk/display/MovieButton.h"

namespace screens::upgrade {

// The upgrade panel: six rows, one per upgrade, sliding in from below over the game screen in the group
// "popups" and out upwards when it is closed.
class ScreenUpgrade : public zelk::ScreenBase {
  public:
    // The code class name of the panel's visual class.
    static constexpr const char* CODE_CLASS = "screens.upgrade.ScreenUpgrade";

    // The rows' child names and the upgrade each one shows, in the panel's order.
    struct Row {
        const char* child;
        const char* id;
    };
    static constexpr std::array<Row, 6> ROWS = {{{"upgradeBlacksmith", "blacksmith"},
                                                 {"forgePerfectChance", "perfect_chance"},
                                                 {"forgeQuality", "quality"},
                                                 {"luckFindDiamond", "luck_diamond"},
                                                 {"forgeWithoutDiamonds", "without_diamond"},
                                                 {"autoClickDamage", "click_damage"}}};

    ScreenUpgrade();
    ~ScreenUpgrade() override;
    std::string kind() const override { return "ScreenUpgrade"; }

    // Re-tests the buy state of every row.
    void checkButtons();
    // The row of an upgrade id, or null.
    UpgradeItemPtr row(const std::string& id) const;

    // Makes every class of the packages whose code class is CODE_CLASS an upgrade panel.
    static void registerCodeClass();

  private:
    void onAdded();
    void onRemoved();
    void onClose();

    std::array<UpgradeItemPtr, 6> rows_;
    zelk::BitmapTextPtr txtTitle_;
    zelk::MovieButtonPtr buttonClose_;
    runtime::Subscriptions lifecycle_;
    // The stage-wide tap and the close button, while the panel is on the stage.
    runtime::Subscriptions shown_;
};

}  // namespace screens::upgrade
