#pragma once
// How a simulated player plays: how fast they tap, what they buy, when they craft, whether they watch the
// rewarded video. A strategy is asked at every moment the player could act; the player model (Player.h)
// turns its answers into taps and button presses on the rules.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rules/UpgradeTable.h"
#include "rules/Upgrades.h"

namespace balance {

class Session;

// The upgrades as the rules know them, in the panel's order (the rules' one table of them).
inline constexpr std::array<const char*, rules::UPGRADE_COUNT> UPGRADES = rules::upgradeIds();

// What the player sees of the upgrade panel: each row's price and whether its buy button is enabled.
struct Market {
    std::array<rules::UpgradePrice, UPGRADES.size()> prices{};
    std::array<bool, UPGRADES.size()> atMaximum{};
    std::array<bool, UPGRADES.size()> enabled{};
    // What the next craft draws from, before a perfect forge.
    double craftLow = 0, craftHigh = 0;
    // The row whose coin price is lowest among those not at their maximum (diamonds break a tie); -1
    // when every row is at its maximum.
    int cheapest() const;
    // The cheapest row whose button is enabled, or -1.
    int cheapestEnabled() const;
};

class Strategy {
  public:
    virtual ~Strategy() = default;
    virtual std::string name() const = 0;
    // Taps on the rock a second; 0 for a player who never taps.
    virtual double tapsPerSecond() const = 0;
    // Minutes between two watched videos; 0 for a player who never watches one.
    virtual double videoMinutes() const { return 0; }
    // The upgrade row to buy now (an index into UPGRADES), or -1; only rows whose button is enabled.
    virtual int upgradeToBuy(const Session&, const Market&) const { return -1; }
    // Whether to press the craft button now (only asked with a diamond at hand).
    virtual bool wantsCraft(const Session&, const Market&) const { return false; }
    // The rock to mine (0-based): by default the highest unlocked rock that takes damage, as a player
    // would; the first rock when none does.
    virtual int rockToMine(const Session& session) const;
};

// A strategy assembled from words joined by "+": "tap3", "tap8" or "idle" first (taps a second), then any
// of "buy" (the cheapest affordable upgrade), "craft" (whenever a diamond allows), "craft0" (only while
// the next rock takes no damage), "video10" (a video every 10 minutes; any number of minutes). A player
// who buys and crafts keeps back the diamonds of the cheapest upgrade once its coins are there, so crafts
// never starve the upgrades that cost more than one diamond; but a craft that is sure to beat the
// pickaxe (its power below all a craft can draw) is never held back.
class PlannedStrategy : public Strategy {
  public:
    enum class Craft { Never, Whenever, WhenStuck };
    struct Plan {
        double tapsPerSecond = 0;
        bool buy = false;
        Craft craft = Craft::Never;
        double videoMinutes = 0;
    };

    PlannedStrategy(std::string name, Plan plan) : name_(std::move(name)), plan_(plan) {}
    std::string name() const override { return name_; }
    double tapsPerSecond() const override { return plan_.tapsPerSecond; }
    double videoMinutes() const override { return plan_.videoMinutes; }
    int upgradeToBuy(const Session&, const Market& market) const override;
    bool wantsCraft(const Session& session, const Market& market) const override;
    const Plan& plan() const { return plan_; }

    // The plan of a name in the words above; throws std::invalid_argument naming the word it cannot read.
    static Plan parse(const std::string& name);

  private:
    std::string name_;
    Plan plan_;
};

// The strategies `--strategy all` runs, in this order; a strategy written in code is added here.
struct NamedStrategy {
    std::string name;
    std::string description;
    std::function<std::unique_ptr<Strategy>()> make;
};
const std::vector<NamedStrategy>& catalogue();

// A strategy by name: one of the catalogue, else a name in the words of PlannedStrategy.
std::unique_ptr<Strategy> makeStrategy(const std::string& name);

}  // namespace balance
