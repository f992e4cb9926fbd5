#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace rules {

// The player's one pickaxe: a static store for the whole run, with its damage rules and crafting.
class Pickaxe {
  public:
    static constexpr int BAD = 11;
    static constexpr int GOOD = 19;
    static constexpr int PERFECT = 8;

    // Picture id: "bad_", "good_" or "perfect_" and an index.
    static inline std::string id = "bad_0";
    static inline std::string name = "Broken Pick";
    // The power of a new game's pickaxe.
    static constexpr double NEW_GAME_POWER = 3;
    static inline double power = NEW_GAME_POWER;
    // No value until a craft sets it; then "" or the element of a perfect forge.
    static inline std::optional<std::string> element;

    // Damage of one tap hit / one auto hit against a rock of this difficulty: whole and not negative.
    static double getDamage(double difficulty);
    static double getAutoDamage(double difficulty);

    // One forge: a new power drawn, the pickaxe replaced when it is stronger (and the game saved); then
    // CraftDone. True when it was replaced.
    static bool generate();
    // One craft the player pays for: counted, `price` diamonds unless the without-diamond luck spares
    // them, then the forge.
    static bool craft(double price);
    // The range [lo, hi) the next craft draws its power from (before a perfect forge): the blacksmith's
    // bounds for its stored level, the lower one raised by the quality upgrade.
    static std::pair<double, double> powerBounds();

    // {id, name, power, element} in that order, element null while unset.
    static nlohmann::ordered_json getData();
    // Writes one key of a saved pickaxe record into the property of that name; other keys are ignored.
    static void setProperty(const std::string& key, const nlohmann::json& value);
    // {id, name, power, element} for the driver's dump.
    static nlohmann::json dumpState();

    static void reset();
};

}  // namespace rules

// The names the rest of the game has always used.
namespace utils::info {
using rules::Pickaxe;
}  // namespace utils::info
