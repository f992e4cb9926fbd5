#include "rules/Pickaxe.h"

#include <cmath>
#include <pugixml.hpp>

#include "rules/GameData.h"
#include "rules/GameRecords.h"
#include "rules/RuleEvents.h"
#include "rules/UpgradeTable.h"
#include "rules/Upgrades.h"
#include "runtime/Random.h"
#include "utils/info/LanguageData.h"
#include "zelk/utils/getNumberWithPoints.h"
#include "zelk/utils/getType.h"
#include "zelk/utils/mathString.h"
#include "zelk/utils/rand/RandomManager.h"

namespace rules {

using utils::info::LanguageData;

namespace {

// One element of the perfect-forge table: what the chooser hands back.
struct Element {
    std::string name;
    double multiplier = 1;
};

// Damage and power are rounded to the nearest whole number with halves away from zero.
double roundHalfAway(double x) {
    return std::round(x);
}

// A hit never does less than nothing: a power or factor that is not a number (a damaged save, a broken
// data file) does no damage instead of spoiling the rock's hitpoints.
double wholeDamage(double x) {
    double d = roundHalfAway(x);
    return std::isnan(d) ? 0 : d;
}

// The damage before rounding: nothing below half the difficulty, at most 1.325 times the power.
double rawDamage(double difficulty) {
    double r = Pickaxe::power / difficulty;
    if (r < 0.5) r = 0;
    if (r > 1.325) r = 1.325;
    double damage = r * Pickaxe::power;
    return damage < 0 ? 0 : damage;
}

// The element chooser, filled afresh from the `elements` of `perfect_chance` at every craft.
zelk::RandomManager& elementChooser() {
    static zelk::RandomManager chooser;
    return chooser;
}

void rebuildElementChooser() {
    auto& chooser = elementChooser();
    chooser.removeAll();
    for (auto child : Upgrades::entry(upgrade::PERFECT_CHANCE).child("elements").children()) {
        if (child.type() != pugi::node_element) continue;
        Element e{child.child_value("name"), child.child("multiplier").text().as_double(1)};
        chooser.add(child.child("value").text().as_double(0), e);
    }
}

std::pair<double, double> boundsAt(double b) {
    pugi::xml_node entry = Upgrades::levelEntry(upgrade::BLACKSMITH, b);
    double q = Upgrades::effectValue(upgrade::QUALITY);
    double lo = zelk::mathString(Upgrades::replaceLevel(entry.child_value("min"), b + 1));
    double hi = zelk::mathString(Upgrades::replaceLevel(entry.child_value("max"), b + 1));
    lo = lo + (hi - lo) * q;
    return {lo, hi};
}

// Uniform in [lo, hi) between the bounds for blacksmith level b.
double drawPower(double b) {
    auto [lo, hi] = boundsAt(b);
    return runtime::random() * (hi - lo) + lo;
}

// One name of a kind ("bad", "good", "perfect") from the language file, each equally likely.
std::string nameOfKind(const char* kind) {
    pugi::xml_node list = LanguageData::root().child("pickaxes").child(kind);
    int count = 0;
    for (auto n = list.child("name"); n; n = n.next_sibling("name")) ++count;
    int index = static_cast<int>(std::trunc(runtime::random() * count));
    int i = 0;
    for (auto n = list.child("name"); n; n = n.next_sibling("name"), ++i)
        if (i == index) return n.child_value();
    return "";
}

std::string pictureId(const char* kind, int count) {
    return std::string(kind) + "_" + std::to_string(static_cast<int>(std::trunc(runtime::random() * count)));
}

// The ordinary picture choice: kind by blacksmith level, then a name, then a picture of that kind.
void choosePicture(double b) {
    double r = runtime::random();
    bool bad, perfect = false;
    if (b < 12) {
        bad = !(r < 0.2);
    } else if (b < 50) {
        bad = r < 0.1;
    } else {
        bad = false;
        perfect = r < 0.2;
    }
    const char* kind = bad ? "bad" : perfect ? "perfect" : "good";
    Pickaxe::name = nameOfKind(kind);
    Pickaxe::id = pictureId(kind, bad ? Pickaxe::BAD : perfect ? Pickaxe::PERFECT : Pickaxe::GOOD);
}

}  // namespace

double Pickaxe::getDamage(double difficulty) {
    return wholeDamage(rawDamage(difficulty));
}

double Pickaxe::getAutoDamage(double difficulty) {
    // Only the product is rounded: 3.975 x 0.1 gives 0, not 4 x 0.1.
    return wholeDamage(rawDamage(difficulty) * Upgrades::effectValue(upgrade::CLICK_DAMAGE));
}

std::pair<double, double> Pickaxe::powerBounds() {
    return boundsAt(GameData::upgradeLevel(upgrade::BLACKSMITH));
}

bool Pickaxe::generate() {
    rebuildElementChooser();
    double b = GameData::upgradeLevel(upgrade::BLACKSMITH);
    double oldPower = power;
    double newPower = drawPower(b);

    bool perfect = runtime::random() < Upgrades::effectValue(upgrade::PERFECT_CHANCE);
    std::optional<Element> forged;
    if (perfect) {
        if (auto item = elementChooser().getData()) {
            if (auto* e = std::any_cast<Element>(&item->data)) forged = *e;
        }
        // A perfect forge with an empty element table has nothing to add: it counts as an ordinary one.
        if (!forged) perfect = false;
    }
    if (perfect) newPower = newPower * forged->multiplier;
    newPower = roundHalfAway(newPower);

    if (newPower > oldPower) {
        power = newPower;
        if (perfect && b > 15) {
            id = pictureId("perfect", PERFECT);
            name = nameOfKind("perfect");
        } else {
            choosePicture(b);
        }
        element = perfect ? forged->name : std::string();
        if (perfect) events().announce<RuleNotice>("perfectForge");
        GameRecords::notePickaxe();
        events().announce<CraftDone>(oldPower, newPower, true, perfect);
        GameData::save();
        return true;
    }
    events().announce<CraftDone>(oldPower, newPower, false, perfect);
    return false;
}

bool Pickaxe::craft(double price) {
    GameData::craftCount += 1;
    // The without-diamond luck makes the craft free; otherwise it costs the price, success or not.
    if (!GameData::hasWithoutDiamondLuck()) GameData::removeDiamond(price);
    return generate();
}

nlohmann::ordered_json Pickaxe::getData() {
    nlohmann::ordered_json record;
    record["id"] = id;
    record["name"] = name;
    record["power"] = power;
    record["element"] = element ? nlohmann::ordered_json(*element) : nlohmann::ordered_json(nullptr);
    return record;
}

nlohmann::json Pickaxe::dumpState() {
    return {{"id", id},
            {"name", name},
            {"power", power},
            {"element", element ? nlohmann::json(*element) : nlohmann::json(nullptr)}};
}

namespace {
// A saved value as text, the way the platform we are modelled on converts one into a text property.
std::optional<std::string> asText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return zelk::numberToText(value.get<double>());
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    return std::nullopt;
}
}  // namespace

void Pickaxe::setProperty(const std::string& key, const nlohmann::json& value) {
    if (key == "id" || key == "name") {
        std::string& field = key == "id" ? id : name;
        if (value.is_null())
            field.clear();
        else if (auto text = asText(value))
            field = *text;
    } else if (key == "power") {
        if (value.is_number())
            power = value.get<double>();
        else if (value.is_null())
            power = 0;
        else if (value.is_boolean())
            power = value.get<bool>() ? 1 : 0;
        else if (value.is_string())
            // A text that does not read as a number gives not-a-number, never a crash.
            power = zelk::parseNumber(value.get_ref<const std::string&>()).value_or(std::nan(""));
    } else if (key == "element") {
        if (value.is_null())
            element.reset();
        else if (auto text = asText(value))
            element = *text;
    }
}

void Pickaxe::reset() {
    id = "bad_0";
    name = "Broken Pick";
    power = NEW_GAME_POWER;
    element.reset();
}

}  // namespace rules
