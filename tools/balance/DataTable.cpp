#include "DataTable.h"

#include <cmath>

#include "Session.h"

namespace balance {

namespace {

// The first stored blacksmith level from `from` on whose crafts can reach `power` (times `multiplier`).
double blacksmithFor(const Session& session, double power, double multiplier, double from) {
    for (double level = from; level < 100000; ++level) {
        // The draw is below hi; rounded, it reaches hi - 0.5 at most.
        double reach = std::round((session.craftBoundsAt(level, 0).second - 1e-9) * multiplier);
        if (reach >= power) return level;
    }
    return NAN;
}

}  // namespace

void writeDataTable(const Session& session, std::ostream& out) {
    out << "rock,difficulty,hitpoints,money,luck,power_needed,blacksmith_plain,blacksmith_best,"
           "blacksmith_coins,blacksmith_diamonds,blacksmith_coins_total,blacksmith_diamonds_total,"
           "destroys_to_pay_blacksmith\n";
    double plain = 0, best = 0;
    double multiplier = session.bestElementMultiplier();
    double coinsTotal = 0, diamondsTotal = 0, pricedUpTo = 0;
    for (int index = 0; index < session.rocks(); ++index) {
        double difficulty = Session::difficultyAt(index);
        // Damage is 0 below half the difficulty, and powers are whole after a craft.
        double needed = std::ceil(difficulty / 2);
        plain = blacksmithFor(session, needed, 1, plain);
        best = blacksmithFor(session, needed, multiplier, best);
        // Every level bought from 0 up to the plain one.
        for (; pricedUpTo < plain; ++pricedUpTo) {
            auto p = session.priceAt("blacksmith", pricedUpTo);
            coinsTotal += p.coins;
            diamondsTotal += p.diamonds;
        }
        auto price = plain > 0 ? session.priceAt("blacksmith", plain - 1) : rules::UpgradePrice{};
        // Coins of one destroyed rock of the level before, the one the player mines while saving up.
        double pay = 2 * Session::moneyAt(index > 0 ? index - 1 : 0);
        out << index + 1 << ',' << difficulty << ',' << Session::maxHitpointsAt(index) << ','
            << Session::moneyAt(index) << ',' << session.luckAt(index) << ',' << needed << ',' << plain << ','
            << best << ',' << price.coins << ',' << price.diamonds << ',' << coinsTotal << ','
            << diamondsTotal << ',' << std::ceil(price.coins / pay) << '\n';
    }
}

}  // namespace balance
