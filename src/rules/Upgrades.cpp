#include "rules/Upgrades.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "rules/GameData.h"
#include "rules/RuleEvents.h"
#include "zelk/utils/getNumberWithPoints.h"
#include "zelk/utils/getType.h"
#include "zelk/utils/mathString.h"
#include "zelk/xml/XMLObject.h"

namespace rules {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The number an element holds; 0 when the element is missing or empty, not-a-number when its text is no
// number.
double numberIn(pugi::xml_node element) {
    if (!element) return 0;
    const char* text = element.child_value();
    bool blank = true;
    for (const char* c = text; *c; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c))) blank = false;
    if (blank) return 0;
    return zelk::parseNumber(text).value_or(NaN);
}

// floor(x + 0.5); not-a-number stays not-a-number.
double roundPrice(double x) {
    return std::floor(x + 0.5);
}

}  // namespace

pugi::xml_node Upgrades::entry(const std::string& id) {
    if (id.empty()) return {};
    auto doc = zelk::XMLObject::getXMLByName("upgrades");
    if (!doc) return {};
    return doc->document_element().child(id.c_str());
}

pugi::xml_node Upgrades::levelEntry(const std::string& id, double k) {
    pugi::xml_node e = entry(id);
    if (!e) return {};
    std::string name = "level_" + zelk::numberToText(k);
    if (pugi::xml_node fixed = e.child(name.c_str())) return fixed;
    return e.child("level_n");
}

double Upgrades::effectValue(const std::string& id) {
    pugi::xml_node e = entry(id);
    double n = GameData::upgradeLevel(id);
    return numberIn(e.child("value")) + numberIn(e.child("level_n").child("increment")) * n;
}

std::string Upgrades::replaceLevel(const std::string& formula, double level) {
    static constexpr std::string_view word = "level";
    std::string number = zelk::numberToText(level);
    std::string out;
    out.reserve(formula.size());
    std::size_t i = 0;
    while (i < formula.size()) {
        bool match = i + word.size() <= formula.size();
        for (std::size_t j = 0; match && j < word.size(); ++j)
            match = std::tolower(static_cast<unsigned char>(formula[i + j])) == word[j];
        if (match) {
            out += number;
            i += word.size();
        } else {
            out += formula[i++];
        }
    }
    return out;
}

UpgradePrice Upgrades::price(const std::string& id, double storedLevel) {
    UpgradePrice p;
    double shown = storedLevel + 1;
    if (!entry(id)) return p;
    pugi::xml_node formulas = levelEntry(id, shown);
    p.coins = roundPrice(zelk::mathString(replaceLevel(formulas.child_value("coins"), shown)));
    p.diamonds = roundPrice(zelk::mathString(replaceLevel(formulas.child_value("diamonds"), shown)));
    return p;
}

double Upgrades::lastLevel(const std::string& id) {
    // The same reading of the maximum as the buy check's: at `max` shown, the upgrade is complete.
    int max = zelk::toInt32(numberIn(entry(id).child("max")));
    return max > 0 ? double(max - 1) : std::numeric_limits<double>::quiet_NaN();
}

UpgradeBuyState Upgrades::canBuy(const std::string& id, double storedLevel, double coins, double diamonds) {
    UpgradeBuyState state;
    int max = zelk::toInt32(numberIn(entry(id).child("max")));
    state.atMaximum = max > 0 && max <= storedLevel + 1;
    UpgradePrice p = price(id, storedLevel);
    // Comparisons with not-a-number are false, so a price that did not evaluate never enables the buy.
    state.enabled = !state.atMaximum && diamonds >= p.diamonds && coins >= p.coins;
    return state;
}

UpgradeBuyState Upgrades::canBuy(const std::string& id) {
    return canBuy(id, GameData::upgradeLevel(id), GameData::getCoins(), GameData::getDiamonds());
}

void Upgrades::buy(const std::string& id) {
    double n = GameData::upgradeLevel(id);
    // The row only offers the buy when it is allowed; a second tap in the same frame must not overpay.
    if (!canBuy(id, n, GameData::getCoins(), GameData::getDiamonds()).enabled) return;
    UpgradePrice p = price(id, n);
    GameData::removeCoin(p.coins);
    // The draw is made for every buy, also when the diamond price is 0.
    if (!GameData::hasWithoutDiamondLuck()) GameData::removeDiamond(p.diamonds);
    GameData::upgrades[id] = n + 1;
    events().announce<UpgradeBought>(id, n + 1);
}

}  // namespace rules
