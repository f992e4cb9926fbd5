#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "runtime/Clock.h"
#include "runtime/Event.h"
#include "runtime/MovieClip.h"
#include "zelk/display/BitmapText.h"
#include "zelk/display/MovieButton.h"

namespace screens::upgrade {

// One row of the upgrade panel: the upgrade's icon, name, shown level, coin and diamond price, the buy
// button (or the maximum sign) and the help tap area. Giving it an id sets it up for that upgrade; while
// it is on the stage it re-tests its buy state every second.
class UpgradeItem : public runtime::MovieClip {
  public:
    // The code class name the panel's layout gives its rows.
    static constexpr const char* CODE_CLASS = "screens.upgrade.UpgradeItem";
    // How often a shown row re-tests whether the player can buy, in milliseconds.
    static constexpr double CHECK_INTERVAL_MS = 1000;

    UpgradeItem();
    ~UpgradeItem() override;
    std::string kind() const override { return "UpgradeItem"; }

    const std::string& id() const { return id_; }
    // Sets the row up for an upgrade: icon frame, name, then level, prices and buy state.
    void setId(const std::string& id);

    // Enables the buy button exactly when the player's coins and diamonds cover the row's prices; shows the
    // maximum sign instead of the button once the upgrade is at its maximum.
    void checkButton();

    // The prices of the next level as shown: whole numbers, or not-a-number.
    double coinPrice() const { return coinPrice_; }
    double diamondPrice() const { return diamondPrice_; }

    // Rows that exist right now (the leak check of the tests).
    static std::size_t instanceCount();

    void childrenBuilt() override;

  private:
    void findChildren();
    // Level label, both prices and the buy state, from the stored level.
    void setData();
    void setCoinPrice(double price);
    void setDiamondPrice(double price);
    void onAdded();
    void onRemoved();
    void onHelp();
    void onBuy();

    std::string id_;
    double coinPrice_ = 0;
    double diamondPrice_ = 0;

    zelk::BitmapTextPtr txtTitle_;
    zelk::BitmapTextPtr txtLevel_;
    zelk::BitmapTextPtr txtCoins_;
    zelk::BitmapTextPtr txtDiamonds_;
    zelk::MovieButtonPtr buttonAdd_;
    runtime::DisplayObjectPtr buttonMax_;
    std::shared_ptr<runtime::MovieClip> icon_;
    runtime::DisplayObjectPtr infoHit_;

    runtime::Subscriptions lifecycle_;
    // The help and buy taps, while the row is on the stage.
    runtime::Subscriptions shown_;
    runtime::TimerHandle checkTimer_;
};

using UpgradeItemPtr = std::shared_ptr<UpgradeItem>;

}  // namespace screens::upgrade
