#pragma once
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace rules {

// The ids of the upgrades, as data/upgrades.xml, the save record and the analytics name them.
namespace upgrade {
inline constexpr const char* BLACKSMITH = "blacksmith";
inline constexpr const char* PERFECT_CHANCE = "perfect_chance";
inline constexpr const char* QUALITY = "quality";
inline constexpr const char* LUCK_DIAMOND = "luck_diamond";
inline constexpr const char* WITHOUT_DIAMOND = "without_diamond";
inline constexpr const char* CLICK_DAMAGE = "click_damage";
}  // namespace upgrade

// One upgrade of the game: its id; the row of the upgrade panel that shows it (a child of the panel's
// layout); the `id` of its entry in the language file's `upgrades` (the row's title); the frame label of
// the row's icon that pictures it.
struct UpgradeKind {
    const char* id;
    const char* panelRow;
    const char* languageId;
    const char* icon;
};

// Every upgrade, in the order of the upgrade panel and of the save record. The game state's levels, the
// panel's rows and the rules' lookups all come from here: a new upgrade is one line here, its entry in
// data/upgrades.xml, its title in data/language.xml, its row in the panel's layout and its icon frame.
inline constexpr auto UPGRADES = std::to_array<UpgradeKind>({
    {upgrade::BLACKSMITH, "upgradeBlacksmith", upgrade::BLACKSMITH, upgrade::BLACKSMITH},
    {upgrade::PERFECT_CHANCE, "forgePerfectChance", upgrade::PERFECT_CHANCE, upgrade::PERFECT_CHANCE},
    {upgrade::QUALITY, "forgeQuality", upgrade::QUALITY, upgrade::QUALITY},
    {upgrade::LUCK_DIAMOND, "luckFindDiamond", upgrade::LUCK_DIAMOND, upgrade::LUCK_DIAMOND},
    {upgrade::WITHOUT_DIAMOND, "forgeWithoutDiamonds", upgrade::WITHOUT_DIAMOND, upgrade::WITHOUT_DIAMOND},
    {upgrade::CLICK_DAMAGE, "autoClickDamage", upgrade::CLICK_DAMAGE, upgrade::CLICK_DAMAGE},
});

// How many upgrades there are.
inline constexpr std::size_t UPGRADE_COUNT = UPGRADES.size();

// The ids alone, in the table's order.
inline constexpr std::array<const char*, UPGRADE_COUNT> upgradeIds() {
    std::array<const char*, UPGRADE_COUNT> ids{};
    for (std::size_t i = 0; i < UPGRADE_COUNT; ++i) ids[i] = UPGRADES[i].id;
    return ids;
}

// The upgrade of that id; null when the table has none.
inline const UpgradeKind* upgradeKind(std::string_view id) {
    for (const auto& kind : UPGRADES)
        if (id == kind.id) return &kind;
    return nullptr;
}

// Every upgrade at one level (a new game has them all at 0).
inline std::map<std::string, double> upgradeLevels(double level) {
    std::map<std::string, double> levels;
    for (const auto& kind : UPGRADES) levels[kind.id] = level;
    return levels;
}

}  // namespace rules
