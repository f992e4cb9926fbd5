#pragma once
#include <pugixml.hpp>
#include <string>

namespace rules {

// Price of going up one level, in whole coins and diamonds (not-a-number when a formula fails).
struct UpgradePrice {
    double coins = 0;
    double diamonds = 0;
};

// Whether the buy control is enabled, and whether the upgrade is at its maximum.
struct UpgradeBuyState {
    bool enabled = false;
    bool atMaximum = false;
};

// The rules of the upgrades (the upgrade table, rules/UpgradeTable.h), read from data/upgrades.xml.
class Upgrades {
  public:
    // The upgrade's entry in data/upgrades.xml; empty when there is none.
    static pugi::xml_node entry(const std::string& id);
    // The child named "level_" followed by k, else `level_n`; empty when neither exists.
    static pugi::xml_node levelEntry(const std::string& id, double k);
    // The highest stored level the upgrade can be bought to (its `max` less one, as the player sees levels
    // from 1); not-a-number when it has no maximum or its rules are not loaded.
    static double lastLevel(const std::string& id);
    // `value` + `increment` × n at the player's stored level n.
    static double effectValue(const std::string& id);
    // Price at stored level n (shown level n + 1).
    static UpgradePrice price(const std::string& id, double storedLevel);
    // Enabled when both balances cover the price (never at the maximum or with a price that is not a number).
    static UpgradeBuyState canBuy(const std::string& id, double storedLevel, double coins, double diamonds);
    // The player's buy state of one upgrade at its stored level.
    static UpgradeBuyState canBuy(const std::string& id);
    // Buys one level at the player's current price: coins, diamonds unless spared, level + 1. Does nothing
    // when the buy is not enabled. Announces UpgradeBought.
    static void buy(const std::string& id);
    // Every "level", in any letter case, replaced by the decimal text of the number.
    static std::string replaceLevel(const std::string& formula, double level);
};

}  // namespace rules

// The names the rest of the game has always used.
namespace utils::info {
using rules::UpgradeBuyState;
using rules::UpgradePrice;
using rules::Upgrades;
}  // namespace utils::info
