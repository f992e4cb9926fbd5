#pragma once
#include <ostream>

namespace balance {

class Session;

// One CSV row a rock, all from the rules: its difficulty, hitpoints, coin value and luck; the least power
// that does damage there; the first blacksmith level whose crafts can reach that power, without and with
// the strongest perfect forge, with the price of that level and of every level up to it.
void writeDataTable(const Session& session, std::ostream& out);

}  // namespace balance
