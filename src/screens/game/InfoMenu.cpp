#include "screens/game/InfoMenu.h"

#include <cmath>
#include <exception>

#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "runtime/Console.h"
#include "runtime/Guard.h"
#include "runtime/Library.h"
#include "screens/game/RockItem.h"
#include "utils/info/LanguageData.h"
#include "zelk/display/BitmapText.h"
#include "zelk/utils/getNumberWithPoints.h"

namespace screens::game {

using ::utils::info::GameData;
using ::utils::info::Pickaxe;

namespace {
// Nearest whole number, halves away from zero, as the pickaxe's power is shown.
double rounded(double v) {
    return std::round(v);
}
}  // namespace

InfoMenu::InfoMenu() {
    added_ = addEventListener(runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event&) { showPick(); });
}

InfoMenu::~InfoMenu() = default;

void InfoMenu::childrenBuilt() {
    runtime::MovieClip::childrenBuilt();
    pick_ = runtime::ClassSpace::main().create(PICK_LINKAGE);
    if (!pick_) {
        runtime::console::write(std::string("InfoMenu: no pickaxe picture class ") + PICK_LINKAGE);
        return;
    }
    pick_->setName("pick");
    pick_->setScale(PICK_SCALE);
    pick_->stop();
    if (auto content = getChild<runtime::DisplayObjectContainer>("pickaxeContent")) content->addChild(pick_);
}

runtime::TextFieldPtr InfoMenu::txtTaps() const {
    return getChild<runtime::TextField>("txtTaps");
}

void InfoMenu::update() {
    auto rock = GameData::currentRockMovie.lock();
    double d = rock ? rock->difficulty() : RockItem::difficultyAt(GameData::currentLevel + 1);
    if (auto name = getChild<zelk::BitmapText>("txtPickname")) {
        name->setHtmlText(Pickaxe::name);
        if (auto& field = name->field()) name->setY((field->height() - field->textHeight()) / 2);
    }
    if (auto power = getChild<zelk::BitmapText>("txtPower"))
        power->setText(zelk::getNumberWithPoints(rounded(Pickaxe::power)));
    if (auto tap = getChild<zelk::BitmapText>("txtTapDamage"))
        tap->setText(zelk::getNumberWithPoints(Pickaxe::getDamage(d)));
    if (auto autoDamage = getChild<zelk::BitmapText>("txtDamageSeconds"))
        autoDamage->setText(zelk::getNumberWithPoints(Pickaxe::getAutoDamage(d)));
    if (auto taps = txtTaps()) taps->setText(zelk::getNumberWithPoints(GameData::taps));
    // A perfect pickaxe names its element, in the words of the language file.
    if (auto element = getChild<zelk::BitmapText>("txtElement")) {
        const std::string name = Pickaxe::element.value_or("");
        element->setText(
            name.empty() ? std::string()
                         : ::utils::info::LanguageData::root().child("elements").child_value(name.c_str()));
    }
    showPick();
}

void InfoMenu::showPick() {
    if (!pick_) return;
    try {
        pick_->gotoAndStop(Pickaxe::id);
    } catch (const std::exception& error) {
        // A saved picture id the package does not know: keep the picture that is shown.
        runtime::reportFailure("InfoMenu", error.what());
    }
    auto element = pick_->getChild<runtime::MovieClip>("element");
    if (!element) return;
    const std::string elementName = Pickaxe::element.value_or("");
    if (elementName.empty()) {
        element->setVisible(false);
        element->stop();
        return;
    }
    try {
        element->gotoAndStop(elementName);
        element->setVisible(true);
    } catch (const std::exception& error) {
        element->setVisible(false);
        runtime::reportFailure("InfoMenu", error.what());
    }
}

}  // namespace screens::game
