/*
 * Turns a strategy's name into a plan and answers, from the session and the market, which upgrade
 * to buy, whether to craft and which rock to mine. Parsing fills the plan once; after that the
 * decisions only read it, so the same session and market give the same answer. Buying and crafting
 * are tied together: both rank the upgrade rows by price, and a craft may be refused to keep
 * diamonds for the cheapest row. The damage test that picks the rock also decides when a player
 * counts as stuck.
 */
#include "Strategy.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "Session.h"

namespace balance {

namespace {

// The damage the player relies on against a rock: a tap's for a tapper, the automatic hit's for an idler.
double damageAt(const Session& session, const Strategy& strategy, int index) {
    return strategy.tapsPerSecond() > 0 ? session.tapDamageAt(index) : session.autoDamageAt(index);
}

// The rock that unlocks the next one: the highest unlocked, while one is left to clear.
bool frontierTakesNoDamage(const Session& session, const Strategy& strategy) {
    // The highest unlocked index equals the number of rocks once all are cleared, so it is capped
    // to stay a valid index.
    int frontier = std::min(session.maxLevel(), session.rocks() - 1);
    // With every rock cleared nothing is left to be stuck on, so a strategy that crafts only when
    // stuck stops crafting.
    if (session.maxLevel() >= session.rocks()) return false;
    return damageAt(session, strategy, frontier) <= 0;
}

bool cheaper(const utils::info::UpgradePrice& a, const utils::info::UpgradePrice& b) {
    if (a.coins != b.coins) return a.coins < b.coins;
    return a.diamonds < b.diamonds;
}

}  // namespace

int Market::cheapest() const {
    int best = -1;
    // The comparison is strict, so of two rows with equal coins and diamonds the earlier one in
    // the panel's order wins.
    for (int i = 0; i < static_cast<int>(UPGRADES.size()); ++i)
        if (!atMaximum[i] && (best < 0 || cheaper(prices[i], prices[best]))) best = i;
    return best;
}

int Market::cheapestEnabled() const {
    int best = -1;
    for (int i = 0; i < static_cast<int>(UPGRADES.size()); ++i)
        if (enabled[i] && (best < 0 || cheaper(prices[i], prices[best]))) best = i;
    return best;
}

int Strategy::rockToMine(const Session& session) const {
    int highest = std::min(session.maxLevel(), session.rocks() - 1);
    // Rock 0 is never tested: it is the fallback even when it takes no damage, so the result is a
    // valid index.
    for (int index = highest; index > 0; --index)
        if (damageAt(session, *this, index) > 0) return index;
    return 0;
}

int PlannedStrategy::upgradeToBuy(const Session&, const Market& market) const {
    return plan_.buy ? market.cheapestEnabled() : -1;
}

bool PlannedStrategy::wantsCraft(const Session& session, const Market& market) const {
    double reserve = 0;
    bool sureToBeat = session.power() < market.craftLow;
    if (plan_.buy && !sureToBeat) {
        // Asks for the cheapest row whether or not its button is enabled, since a row that has its
        // coins but lacks diamonds is the one to save for.
        int next = market.cheapest();
        // If that row costs 5 diamonds and its coins are there, 5 diamonds in hand leave 0 and the
        // craft waits; with 6, one is free to spend. While the coins are short nothing is
        // reserved.
        if (next >= 0 && session.coins() >= market.prices[next].coins) reserve = market.prices[next].diamonds;
    }
    if (!(session.diamonds() - reserve >= 1)) return false;
    switch (plan_.craft) {
        case Craft::Never:
            return false;
        case Craft::Whenever:
            return true;
        case Craft::WhenStuck:
            return frontierTakesNoDamage(session, *this);
    }
    return false;
}

PlannedStrategy::Plan PlannedStrategy::parse(const std::string& name) {
    Plan plan;
    std::vector<std::string> words;
    // Splits at each plus sign. An empty name still yields one empty word, so taking the first
    // word below is valid, and a trailing plus yields an empty word that is refused.
    for (std::size_t start = 0;;) {
        std::size_t plus = name.find('+', start);
        words.push_back(name.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    // A number that ends a word: "tap8" gives 8; "tap" or "tapx" give nothing.
    auto numberAfter = [](const std::string& word, std::size_t prefix, double& out) {
        std::string digits = word.substr(prefix);
        if (digits.empty() || digits.size() > 6) return false;
        for (char c : digits)
            if (c < '0' || c > '9') return false;
        out = std::atof(digits.c_str());
        // Zero is refused too, so "tap0" and "video0" are errors; "idle" is the way to ask for no
        // taps.
        return out > 0;
    };
    const std::string& first = words.front();
    if (first == "idle") {
        plan.tapsPerSecond = 0;
    } else if (first.rfind("tap", 0) != 0 || !numberAfter(first, 3, plan.tapsPerSecond) ||
               plan.tapsPerSecond > 20) {
        throw std::invalid_argument("'" + first +
                                    "': a strategy starts with idle or tapN (1 to 20 taps a second)");
    }
    // Words apply in order and a later one overrides: "craft+craft0" ends as WhenStuck. The video
    // branch has an empty body because its condition already stored the minutes in the plan.
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "buy") {
            plan.buy = true;
        } else if (word == "craft") {
            plan.craft = Craft::Whenever;
        } else if (word == "craft0") {
            plan.craft = Craft::WhenStuck;
        } else if (word.rfind("video", 0) == 0 && numberAfter(word, 5, plan.videoMinutes)) {
        } else {
            throw std::invalid_argument("'" + word + "' is not buy, craft, craft0 or videoN (N minutes)");
        }
    }
    return plan;
}

const std::vector<NamedStrategy>& catalogue() {
    // The inner lambda keeps only the pointer to the name, so names must outlive the list, as
    // string literals do. Parsing waits until a strategy is made, so a misspelt entry throws then,
    // not when the list is built.
    auto planned = [](const char* name, const char* description) {
        return NamedStrategy{name, description, [name] {
                                 return std::make_unique<PlannedStrategy>(name, PlannedStrategy::parse(name));
                             }};
    };
    static const std::vector<NamedStrategy> list = {
        planned("tap3", "3 taps a second, nothing else"),
        planned("tap8", "8 taps a second, nothing else"),
        planned("tap8+craft", "8 taps a second, crafts whenever a diamond allows, buys nothing"),
        planned("tap3+buy", "3 taps a second, buys the cheapest affordable upgrade"),
        planned("tap8+buy", "8 taps a second, buys the cheapest affordable upgrade"),
        planned("tap3+buy+craft", "3 taps a second, buys, crafts whenever a diamond allows"),
        planned("tap8+buy+craft", "8 taps a second, buys, crafts whenever a diamond allows"),
        planned("tap3+buy+craft0", "3 taps a second, buys, crafts only while the next rock takes no damage"),
        planned("tap8+buy+craft0", "8 taps a second, buys, crafts only while the next rock takes no damage"),
        planned("tap3+buy+craft+video10", "as tap3+buy+craft, and watches a video every 10 minutes"),
        planned("tap8+buy+craft+video10", "as tap8+buy+craft, and watches a video every 10 minutes"),
        planned("tap8+buy+craft0+video10", "as tap8+buy+craft0, and watches a video every 10 minutes"),
        planned("idle", "never taps: the automatic hit alone"),
        planned("idle+buy+craft", "never taps, but buys and crafts whenever it can"),
        planned("idle+buy+craft+video10", "never taps, buys, crafts, and watches a video every 10 minutes"),
    };
    return list;
}

std::unique_ptr<Strategy> makeStrategy(const std::string& name) {
    // The catalogue is searched first, so an entry there takes precedence over the same name read
    // as words. An unreadable name ends in the parser's exception.
    for (const auto& entry : catalogue())
        if (entry.name == name) return entry.make();
    return std::make_unique<PlannedStrategy>(name, PlannedStrategy::parse(name));
}

}  // namespace balance
