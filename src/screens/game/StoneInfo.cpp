#include "screens/game/StoneInfo.h"

#include "rules/GameData.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"
#include "screens/game/RockItem.h"
#include "zelk/display/BitmapText.h"
#include "zelk/utils/getNumberWithPoints.h"

namespace screens::game {

StoneInfo::StoneInfo() = default;
StoneInfo::~StoneInfo() = default;

void StoneInfo::setRockItem(const std::shared_ptr<RockItem>& rock) {
    if (rock == rock_.lock()) return;
    hitpoints_.reset();
    rock_ = rock;
    if (auto name = getChild<zelk::BitmapText>("txtName"))
        name->setText(::utils::info::GameData::currentRock.child_value("name"));
    if (auto coins = getChild<zelk::BitmapText>("txtCoins")) {
        // Appended rather than "$" + text: GCC 12 warns falsely about the overlap of the latter at -O2.
        std::string value = "$";
        value += zelk::getNumberWithPoints(rock ? rock->money() : 0);
        coins->setText(value);
    }
    if (!rock) return;
    hitpoints_ = rock->addEventListener(RockItem::HITPOINTS, [this](runtime::Event&) { updateBar(); });
    updateBar();
}

void StoneInfo::updateBar() {
    auto rock = rock_.lock();
    auto bar = getChild<runtime::DisplayObjectContainer>("healthBar");
    auto green = bar ? bar->getChild<runtime::DisplayObject>("greenBar") : nullptr;
    if (!rock || !green) return;
    double full = rock->maxHitpoints();
    double ratio = full > 0 ? rock->hitpoints() / full : 0;
    auto& rt = runtime::Runtime::instance();
    // A new value replaces the run to the old one, so the bar never lags behind a quick second hit.
    rt.killTweensOf(green.get());
    rt.tween(green, BAR_SECONDS, {{{"scaleX", ratio}}});
}

}  // namespace screens::game
