/*
 * Fills a panel of trophies, a progress bar and a list of values by pairing named children of the
 * layout with texts from the language file and figures from GameRecords and GameData. onEnter()
 * connects the close button and calls update(), which reads everything afresh and keeps no copy,
 * so a change in the game shows after the next update(). Children are looked up by name and
 * skipped when absent. onExit() drops the listeners and empties the panel.
 */
#include "screens/records/ScreenRecords.h"

#include <algorithm>
#include <exception>

#include "rules/GameData.h"
#include "rules/GameRecords.h"
#include "runtime/Guard.h"
#include "runtime/Library.h"
#include "runtime/TextField.h"
#include "screens/utils/PanelMotion.h"
#include "screens/utils/PanelTexts.h"
#include "session/GameSounds.h"
#include "utils/info/LanguageData.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/debug/Trace.h"
#include "zelk/platform/events/MouseTouchEvent.h"
#include "zelk/utils/clearContainer.h"
#include "zelk/utils/getNumberWithPoints.h"
#include "zelk/xml/XMLObject.h"

namespace screens::records {

using rules::GameData;
using rules::GameRecords;
using screens::utils::PanelTexts;

namespace {

// The records, each a title and a value field: "txtX" and "txtXTitle", the title from the language file.
constexpr const char* RECORDS[] = {"rocksDestroyed", "taps",          "crafts",    "bestPickaxe",
                                   "bestRock",       "diamondsFound", "timePlayed"};

// Trophies count from 1 here, unlike rocks below, which count from 0. A number past the end of the
// list gives an empty name.
std::string trophyName(int trophy) {
    auto list = ::utils::info::LanguageData::root().child("records").child("trophies");
    int i = 1;
    for (auto name : list.children("trophy"))
        if (i++ == trophy) return name.child_value();
    return {};
}

// The name of the rock at a 0-based index of the catalogue.
std::string rockName(int index) {
    auto doc = zelk::XMLObject::getXMLByName("rocks");
    if (!doc) return {};
    int i = 0;
    for (auto item : doc->document_element().children("item"))
        if (i++ == index) return item.child_value("name");
    return {};
}

}  // namespace

ScreenRecords::ScreenRecords() {
    zelk::ABGoogleAnalytics::trackEvent("records", "open", zelk::XMLObject::get("deviceId").toString());
    screens::utils::PanelMotion::apply(*this);
}

ScreenRecords::~ScreenRecords() = default;

void ScreenRecords::onEnter() {
    buttonClose_ = getChild<zelk::MovieButton>("buttonClose");
    // Clearing before connecting keeps a second entry from leaving two close handlers on the
    // button.
    shown_.clear();
    if (buttonClose_)
        shown_ += buttonClose_->addEventListener(zelk::MouseTouchEvent::CLICK, [this](runtime::Event&) {
            runtime::guard("ScreenRecords.close", [this] { onClose(); });
        });
    update();
}

void ScreenRecords::update() {
    PanelTexts t("records");
    auto set = [this](const std::string& name, const std::string& text) {
        if (auto field = getChild<runtime::TextField>(name)) field->setText(text);
    };
    set("txtTitle", t("title"));
    for (int k = 1; k <= GameRecords::TROPHY_COUNT; ++k) {
        auto trophy = getChild<runtime::DisplayObjectContainer>("trophy" + std::to_string(k));
        if (!trophy) continue;
        // Each trophy holds both pictures, and exactly one is made visible. A trophy not yet won
        // shows the rock that wins it instead of its name, so trophyName() is asked for won ones
        // here.
        bool won = GameRecords::trophyWon(k);
        if (auto lit = trophy->getChildByName("lit")) lit->setVisible(won);
        if (auto dark = trophy->getChildByName("dark")) dark->setVisible(!won);
        if (auto name = trophy->getChild<runtime::TextField>("txtName"))
            name->setText(
                won ? trophyName(k)
                    : t.fill("trophyRock", {{"$rock", std::to_string(GameRecords::trophyRock(k))}}));
    }
    int rock = GameRecords::rocksDone();
    // Zero means no trophy is left to win. It must be handled before trophyRock(next) below, which
    // needs a real trophy number.
    int next = GameRecords::nextTrophy();
    std::string total = std::to_string(GameRecords::ROCK_COUNT);
    if (next == 0) {
        set("txtProgress", t.fill("progressDone", {{"$rock", std::to_string(rock)}, {"$total", total}}));
    } else {
        // The singular has its own text: with 19 rocks done and the next trophy at rock 20, left
        // is 1 and "progressOne" is used; with 18 done, left is 2 and "progress" is used.
        int left = GameRecords::trophyRock(next) - rock;
        set("txtProgress", t.fill(left == 1 ? "progressOne" : "progress", {{"$rock", std::to_string(rock)},
                                                                           {"$total", total},
                                                                           {"$left", std::to_string(left)},
                                                                           {"$trophy", trophyName(next)}}));
    }
    // The fill is stretched by its horizontal scale, where 1 is the full bar, so the clamp keeps
    // it from running past the frame or flipping over below zero.
    if (auto bar = getChild<runtime::DisplayObjectContainer>("progressBar"))
        if (auto fill = bar->getChildByName("fill"))
            fill->setScaleX(std::clamp(GameRecords::progressToNext(), 0.0, 1.0));

    for (const char* record : RECORDS) {
        std::string name = record;
        // One key serves both names: "taps" becomes "Taps" for the field "txtTapsTitle", while the
        // language file is still asked for "taps".
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        set("txt" + name + "Title", t(record));
    }
    set("txtRocksDestroyed", zelk::getNumberWithPoints(GameData::rocksDestroyed));
    set("txtTaps", zelk::getNumberWithPoints(GameData::taps));
    set("txtCrafts", zelk::getNumberWithPoints(GameData::craftCount));
    // Both wordings below need the power; the one with an element is used when the best pickaxe
    // has one.
    std::string power = zelk::getNumberWithPoints(GameData::bestPickaxePower);
    set("txtBestPickaxe",
        GameData::bestPickaxeElement.empty()
            ? t.fill("bestPickaxeValue", {{"$name", GameData::bestPickaxeName}, {"$power", power}})
            : t.fill("bestPickaxeElementValue", {{"$name", GameData::bestPickaxeName},
                                                 {"$power", power},
                                                 {"$element", GameData::bestPickaxeElement}}));
    // The level is a 0-based index, and the clamp keeps it within the catalogue's range. Index 4
    // is shown as rock 5, with the name taken from index 4.
    int best = std::clamp(GameData::maxLevelEnabled, 0, GameRecords::ROCK_COUNT - 1);
    set("txtBestRock",
        t.fill("bestRockValue", {{"$rock", std::to_string(best + 1)}, {"$name", rockName(best)}}));
    set("txtDiamondsFound", zelk::getNumberWithPoints(GameData::diamondsFound));
    set("txtTimePlayed",
        GameRecords::playTimeText(GameData::timePlayed, t("hours"), t("minutes"), t("seconds")));
}

void ScreenRecords::onClose() {
    session::sounds().button();
    hide();
}

void ScreenRecords::onExit() {
    // Listeners go before the button and the children they belong to.
    shown_.clear();
    buttonClose_.reset();
    zelk::clearContainer(*this);
}

}  // namespace screens::records
