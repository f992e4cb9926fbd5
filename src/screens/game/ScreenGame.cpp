/*
 * Runs the main play screen. onEnter finds the named children, starts two one-second timers,
 * connects the buttons and the rule events and sets up the rock of the current level; from then on
 * events drive it. Level changes go through setRock, which ends in checkButtons and updateStatus,
 * and these redraw from GameData. Children may be missing from the layout, so their pointers are
 * tested before use. Listeners gather in shown_ and timers in their handles, and onExit releases
 * both.
 */
#include "screens/game/ScreenGame.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "movu/modules/AdsManager.h"
#include "rules/GameData.h"
#include "rules/GameOptions.h"
#include "rules/Pickaxe.h"
#include "rules/RuleEvents.h"
#include "rules/SaveBackups.h"
#include "runtime/Audio.h"
#include "runtime/Console.h"
#include "runtime/Guard.h"
#include "runtime/Library.h"
#include "runtime/NativeDialog.h"
#include "runtime/Random.h"
#include "runtime/Runtime.h"
#include "screens/alert/AlertData.h"
#include "screens/game/CraftMovie.h"
#include "screens/game/InfoMenu.h"
#include "screens/game/Log.h"
#include "screens/game/PlayEffects.h"
#include "screens/game/RockItem.h"
#include "screens/game/StoneInfo.h"
#include "screens/trophy/TrophyData.h"
#include "screens/utils/PanelTexts.h"
#include "screens/utils/ScreenGroupName.h"
#include "screens/utils/ScreenType.h"
#include "session/GameSounds.h"
#include "utils/info/LanguageData.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/debug/Trace.h"
#include "zelk/display/BitmapText.h"
#include "zelk/display/CheckBox.h"
#include "zelk/display/MovieButton.h"
#include "zelk/platform/events/MouseTouchEvent.h"
#include "zelk/sound/SoundManager.h"
#include "zelk/utils/getNumberWithPoints.h"
#include "zelk/xml/XMLObject.h"

namespace screens::game {

using screens::utils::ScreenGroupName;
using screens::utils::ScreenType;
using ::utils::info::GameData;
using ::utils::info::LanguageData;
using ::utils::info::Pickaxe;

namespace {

constexpr double TIMER_PERIOD_MS = 1000;
constexpr double REWARD_DELAY_MS = 600;
constexpr double AREA_FADE_SECONDS = 0.3;
constexpr double VIDEO_DIAMONDS = 3;

// --- The services this screen calls. Each is one call, so it becomes the real one in one line. ---

void setVideoRewardedCallbacks(ScreenGame& screen) {
    // The mediation keeps its callbacks for the run; the screen may be gone when a video ends.
    std::weak_ptr<ScreenGame> weak = std::dynamic_pointer_cast<ScreenGame>(screen.shared());
    movu::AdsManager::setVideoRewardedCallbacks(
        [weak](int reward) {
            if (auto s = weak.lock()) s->onVideoRewarded(reward);
        },
        [weak] {
            if (auto s = weak.lock()) s->onVideoAvailable();
        });
}

bool hasVideoRewarded() {
    return movu::AdsManager::hasVideoRewarded();
}

void showNativeAlert(int id, const std::string& title, const std::string& message,
                     const std::string& button) {
    runtime::NativeDialog::show(id, title, message, button);
}

std::string deviceId() {
    return zelk::XMLObject::get("deviceId").toString();
}

// Replaces the first occurrence of `what` only; a second one stays in the text.
void replaceFirst(std::string& text, const std::string& what, const std::string& with) {
    // A text without the placeholder is left as it is, so messages need not use every value.
    std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

ScreenGame::ScreenGame() = default;

ScreenGame::~ScreenGame() = default;

void ScreenGame::findChildren() {
    gameContent_ = getChild<runtime::DisplayObjectContainer>("gameContent");
    hitAnimation_ = getChild<runtime::MovieClip>("hitAnimation");
    txtCoins_ = getChild<zelk::BitmapText>("txtCoins");
    txtDiamonds_ = getChild<zelk::BitmapText>("txtDiamonds");
    log_ = getChild<Log>("log");
    infoMenu_ = getChild<InfoMenu>("infoMenu");
    stoneInfo_ = getChild<StoneInfo>("stoneInfo");
    craftMovie_ = getChild<CraftMovie>("craftMovie");
    buttonPrev_ = getChild<zelk::MovieButton>("buttonPrev");
    buttonNext_ = getChild<zelk::MovieButton>("buttonNext");
    buttonUpgrade_ = getChild<zelk::MovieButton>("buttonUpgrade");
    buttonDiamonds_ = getChild<zelk::MovieButton>("buttonDiamonds");
    buttonHelp_ = getChild<zelk::MovieButton>("buttonHelp");
    buttonWiki_ = getChild<zelk::MovieButton>("buttonWiki");
    buttonRanking_ = getChild<zelk::MovieButton>("buttonRanking");
    buttonConfig_ = getChild<zelk::MovieButton>("buttonConfig");
    // This clip sits inside the diamonds button, so it is looked up there and not on the screen.
    iconAnimation_ =
        buttonDiamonds_ ? buttonDiamonds_->getChild<runtime::MovieClip>("iconAnimation") : nullptr;
    soundCheckBox_ = getChild<zelk::CheckBox>("soundCheckBox");
    effects_ = getChild<PlayEffects>("effects");
    // The resting heights are read once on entry, because a counter's own y is off its place while
    // it swells. pulse needs the fixed value to settle back to.
    if (txtCoins_) coinsRestY_ = txtCoins_->y();
    if (txtDiamonds_) diamondsRestY_ = txtDiamonds_->y();
}

// The order of the steps matters: the children are found before anything uses them, and rocks_ is
// filled before setRock searches it.
void ScreenGame::onEnter() {
    findChildren();
    auto& rt = runtime::Runtime::instance();
    // A failing step leaves the steps before it in place and skips the rest (the enter hook's guard).
    {
        zelk::ABGoogleAnalytics::trackEvent("game", "open", deviceId());
        rt.stage().setInputMode("touchPoint");
        if (buttonHelp_) buttonHelp_->setVisible(false);

        auto rocksDoc = zelk::XMLObject::getXMLByName("rocks");
        // Without the document rocks_ is an empty node, and setRock then finds no item in it.
        rocks_ = rocksDoc ? rocksDoc->document_element() : pugi::xml_node();

        if (gameContent_) {
            gameContent_->setAlpha(0);
            rt.tween(gameContent_, AREA_FADE_SECONDS, {{{"alpha", 1.0}}});
        }
        // The callback holds a plain `this`, so the handle is kept and cancelled in onExit. It
        // reads rock_ at every tick, so it follows a change of rock without being set again.
        autoDamageTimer_ = rt.clock().setInterval(TIMER_PERIOD_MS, [this] {
            runtime::guard("ScreenGame.autoDamage", [this] {
                if (rock_) rock_->setAutoDamage();
            });
        });
        // Taps go through the burst to the mining area beneath it.
        if (hitAnimation_) {
            hitAnimation_->setMouseEnabled(false);
            hitAnimation_->setMouseChildren(false);
        }

        if (offerBackup()) {
            // The word about the save takes the place of the welcome.
        } else if (GameData::maxLevelEnabled == 0) {
            // A player who has not yet opened a second level counts as new and gets the hint on
            // top of the log line.
            screens::alert::AlertData alert;
            alert.title = LanguageData::message("tapOnRock");
            zelk::ScreenManager::showScreen(ScreenGroupName::PRIORITY, std::move(alert));
            addLog(LanguageData::message("welcome"));
        } else {
            addLog(LanguageData::message("welcomeBack"));
        }

        setVideoRewardedCallbacks(*this);
        videoTimer_ = rt.clock().setInterval(
            TIMER_PERIOD_MS, [this] { runtime::guard("ScreenGame.checkVideo", [this] { checkVideo(); }); });

        session::sounds().addGroups();

        // The listeners go on before the first rock is set and before the sound toggle is written
        // below. That write depends on the change listener to apply the saved setting.
        attachButtons();
        listenToRules();
        setRock();
        // Writing the toggle always sends its change, which applies the saved setting.
        if (soundCheckBox_) soundCheckBox_->setSelected(GameData::soundEnabled);
        // The cave's music starts with the game and holds still while the game is in the background.
        session::sounds().playMusic();
        shown_ += rt.application().addEventListener(runtime::EventType::DEACTIVATE,
                                                    [](runtime::Event&) { session::sounds().pauseMusic(); });
        shown_ += rt.application().addEventListener(runtime::EventType::ACTIVATE,
                                                    [](runtime::Event&) { session::sounds().resumeMusic(); });
    }
}

// Undoes what onEnter started. The listeners and both interval callbacks use this screen, so they
// have to end when it leaves. Clearing the effects also stops their tweens, which call back into
// the layer.
void ScreenGame::onExit() {
    if (effects_) effects_->clear();
    session::sounds().stopMusic();
    shown_.clear();
    autoDamageTimer_.cancel();
    videoTimer_.cancel();
    rewardTimers_.clear();
}

void ScreenGame::attachButtons() {
    // The action is a pointer to a member function, so one lambda connects all seven buttons. A
    // missing button is skipped, and each subscription goes to shown_, which ends it with the
    // screen.
    auto onClick = [this](const std::shared_ptr<runtime::DisplayObject>& target, auto action) {
        if (!target) return;
        shown_ += target->addEventListener(zelk::MouseTouchEvent::CLICK, [this, action](runtime::Event&) {
            runtime::guard("ScreenGame.button", [this, action] { (this->*action)(); });
        });
    };
    onClick(buttonUpgrade_, &ScreenGame::openUpgrade);
    onClick(buttonDiamonds_, &ScreenGame::openDiamonds);
    onClick(buttonConfig_, &ScreenGame::openSettings);
    onClick(buttonRanking_, &ScreenGame::openRecords);
    // The wiki button is the one that opens the help panel; buttonHelp_ is hidden on entry and
    // gets no listener.
    onClick(buttonWiki_, &ScreenGame::openHelp);
    onClick(buttonPrev_, &ScreenGame::previousLevel);
    onClick(buttonNext_, &ScreenGame::nextLevel);
    if (soundCheckBox_)
        shown_ += soundCheckBox_->addEventListener(runtime::EventType::CHANGE, [this](runtime::Event&) {
            runtime::guard("ScreenGame.sound", [this] { onSoundChange(); });
        });
}

// The five open methods differ only in the panel they name.
void ScreenGame::openUpgrade() {
    zelk::ScreenBase::showScreenByLinkage(ScreenType::UPGRADE, ScreenGroupName::POPUPS);
    session::sounds().button();
}

void ScreenGame::openDiamonds() {
    zelk::ScreenBase::showScreenByLinkage(ScreenType::DIAMONDS, ScreenGroupName::POPUPS);
    session::sounds().button();
}

void ScreenGame::openSettings() {
    zelk::ScreenBase::showScreenByLinkage(ScreenType::SETTINGS, ScreenGroupName::POPUPS);
    session::sounds().button();
}

void ScreenGame::openRecords() {
    zelk::ScreenBase::showScreenByLinkage(ScreenType::RECORDS, ScreenGroupName::POPUPS);
    session::sounds().button();
}

void ScreenGame::openHelp() {
    zelk::ScreenBase::showScreenByLinkage(ScreenType::HELP, ScreenGroupName::POPUPS);
    session::sounds().button();
}

// Returns true once it has put up its own alert and log line, which makes onEnter skip both of its
// greetings. That also holds when no readable backup exists. It returns false only when no
// unreadable save was found.
bool ScreenGame::offerBackup() {
    if (!GameData::unreadableSaveFound()) return false;
    auto backup = ::rules::SaveBackups::newestReadable();
    screens::utils::PanelTexts texts("settings");
    screens::alert::AlertData alert;
    if (!backup) {
        // Nothing to offer: the player hears why the game starts anew, and where the old file is.
        alert.title = texts.fill("unreadableNoBackup", {{"$file", GameData::UNREADABLE_FILENAME}});
    } else {
        alert.title =
            texts.fill("unreadableAsk", {{"$when", screens::utils::PanelTexts::whenText(backup->when)},
                                         {"$level", std::to_string(backup->game->level)},
                                         {"$coins", zelk::getNumberWithPoints(backup->game->coins)}});
        // The callback set below holds its own copy of the saved game, since `backup` ends with
        // this method while the alert stays open.
        alert.question = true;
        alert.yesLabel = texts("unreadableYes");
        alert.noLabel = texts("unreadableNo");
        // The unreadable file is kept aside by the save that follows.
        alert.callback = [game = *backup->game] { game.apply("gameRestored"); };
    }
    zelk::ScreenManager::showScreen(ScreenGroupName::PRIORITY, std::move(alert));
    addLog(LanguageData::message("welcome"));
    return true;
}

void ScreenGame::showReplacedGame(const std::string& notice) {
    // Dropping the rock makes setRock build a new one even if the replaced game stands on the same
    // level, where the item alone would look unchanged.
    rock_.reset();
    setRock();
    // The toggle is written only when it differs, because each write sends a change that reaches
    // the game options again.
    if (soundCheckBox_ && soundCheckBox_->selected() != GameData::soundEnabled)
        soundCheckBox_->setSelected(GameData::soundEnabled);
    if (!notice.empty()) addLog(LanguageData::message(notice.c_str()));
}

// The range is not tested here or in nextLevel. checkButtons keeps it by hiding this button at
// level 0 and the other at the highest open level, so both methods rely on setRock calling it
// after each step.
void ScreenGame::previousLevel() {
    GameData::currentLevel -= 1;
    session::sounds().button();
    setRock();
}

void ScreenGame::nextLevel() {
    GameData::currentLevel += 1;
    session::sounds().button();
    setRock();
}

void ScreenGame::onSoundChange() {
    ::rules::GameOptions::setSoundEnabled(soundCheckBox_->selected());
}

// Finds the item at the position of currentLevel and makes a new picture only when the item is
// another one or no rock is held. Hitpoints, coins and luck are written to the rock in either
// case. A level outside the list leaves `item` an empty node, which can still be read without
// failing.
void ScreenGame::setRock() {
    pugi::xml_node item;
    int index = 0;
    for (auto candidate : rocks_.children("item")) {
        // The index is compared before it is raised, so level 0 is the first item and level 2 the
        // third.
        if (index++ == GameData::currentLevel) {
            item = candidate;
            break;
        }
    }
    // Nodes compare by identity, so two items with the same content still count as different
    // rocks.
    if (item != GameData::currentRock || !rock_) {
        GameData::currentRock = item;
        // Child 0 is the layout's backdrop and must stay, as it also gives the rock its position
        // further down. Everything above it goes, from the top down. A rock taken out this way
        // gets its removal event and stops listening for taps.
        if (gameContent_)
            while (gameContent_->numChildren() > 1)
                gameContent_->removeChildAt(gameContent_->numChildren() - 1);
        std::string rockLinkage = item.child_value("linkage");
        rock_ = runtime::ClassSpace::main().createAs<RockItem>(rockLinkage);
        // The colours belong to the old picture. Emptying them makes showDestruction sample the
        // new one when it first breaks.
        rockColours_.clear();
        if (!rock_) runtime::console::write("ScreenGame: no rock picture class '" + rockLinkage + "'");
    }
    // GameData holds the rock weakly, so rock_ is what keeps it alive. The write also happens when
    // no picture could be made, so that GameData does not go on pointing to the rock before.
    GameData::currentRockMovie = rock_;
    if (rock_) {
        rock_->setMaxHitpoints(item.child("hp").text().as_double());
        rock_->setMoney(item.child("coins").text().as_double());
        rock_->setLuck(item.child("luck").text().as_double());
        if (gameContent_) {
            // The rock stands where the layout put the mining area's backdrop (its registration point).
            if (auto spot = gameContent_->getChildAt(0)) rock_->setPosition(spot->x(), spot->y());
            gameContent_->addChild(rock_);
        }
    }
    // A null rock is passed on too, so the panel learns that there is none.
    if (stoneInfo_) stoneInfo_->setRockItem(rock_);
    checkButtons();
}

void ScreenGame::checkButtons() {
    if (buttonPrev_) buttonPrev_->setVisible(GameData::currentLevel > 0);
    // Going on needs the next level to be open and a rock to exist there. With 10 rocks and every
    // level open, level 9 is the last: 9 + 1 < 10 fails and the button hides.
    if (buttonNext_)
        buttonNext_->setVisible(GameData::currentLevel < GameData::maxLevelEnabled &&
                                static_cast<double>(GameData::currentLevel) + 1 < GameData::rocksLength);
    if (infoMenu_) infoMenu_->update();
    if (craftMovie_) craftMovie_->update();
    updateStatus();
}

void ScreenGame::updateStatus() {
    double c = GameData::getCoins();
    double d = GameData::getDiamonds();
    // The text is set before the swell further down, since pulse measures the field's height. Only
    // an amount of exactly 1 takes the singular; 0 reads as "0 Coins".
    if (txtCoins_) txtCoins_->setText(zelk::getNumberWithPoints(c) + (c == 1 ? " Coin" : " Coins"));
    if (txtDiamonds_)
        txtDiamonds_->setText(zelk::getNumberWithPoints(d) + (d == 1 ? " Diamond" : " Diamonds"));
    // A counter that changed swells for a moment (not the first showing).
    if (txtCoins_ && shownCoins_ >= 0 && c != shownCoins_) PlayEffects::pulse(*txtCoins_, coinsRestY_);
    if (txtDiamonds_ && shownDiamonds_ >= 0 && d != shownDiamonds_)
        PlayEffects::pulse(*txtDiamonds_, diamondsRestY_);
    // Stored after the comparison, so the next call compares with what the player sees now. If 20
    // coins are shown and a diamond changes, coins still equal 20 and only the diamond counter
    // swells.
    shownCoins_ = c;
    shownDiamonds_ = d;
    if (craftMovie_) craftMovie_->update();
}

// Ties one rule event type to an answer for as long as the screen is shown. The closure keeps
// `where` as a bare pointer, so it must be a string that lasts, such as the literals used here.
template <class Event, class Answer>
void ScreenGame::hear(const char* where, Answer answer) {
    shown_ += ::rules::events().listen<Event>(
        [where, answer](Event& e) { runtime::guard(where, [&] { answer(e); }); });
}

void ScreenGame::listenToRules() {
    using namespace ::rules;
    // What the rules announce is shown at once; each answer runs in a guard of its own.
    hear<CoinsChanged>("ScreenGame.coins", [this](CoinsChanged&) { updateStatus(); });
    hear<DiamondsChanged>("ScreenGame.diamonds", [this](DiamondsChanged&) { updateStatus(); });
    hear<DiamondFound>("ScreenGame.diamondFound", [this](DiamondFound&) {
        addLog(LanguageData::message("foundDiamond"));
        showFoundDiamond();
    });
    hear<TapCounted>("ScreenGame.taps", [this](TapCounted&) { showTaps(); });
    // The buttons are checked again because a level opened by this break has to show its next
    // button at once.
    hear<RockDestroyed>("ScreenGame.rockDestroyed", [this](RockDestroyed& e) {
        checkButtons();
        showDestruction(e.payout);
    });
    hear<TrophyWon>("ScreenGame.trophy", [this](TrophyWon& e) { showTrophy(e.trophy); });
    hear<UpgradeHintDue>("ScreenGame.hint", [this](UpgradeHintDue&) { showUpgradeHint(); });
    hear<CraftDone>("ScreenGame.craft", [this](CraftDone& e) {
        if (e.better)
            generatePickaxeSuccess(e.oldPower, e.newPower);
        else
            generatePickaxeFail(e.oldPower, e.newPower);
    });
    hear<RuleNotice>("ScreenGame.notice",
                     [this](RuleNotice& e) { addLog(LanguageData::message(e.message.c_str())); });
    hear<UpgradeBought>("ScreenGame.upgrade", [this](UpgradeBought&) { updateInfoMenu(); });
    // The settings panel switches the same sound: the speaker shows its change at once.
    hear<SoundSwitched>("ScreenGame.soundSwitched", [this](SoundSwitched& e) {
        // Writing the toggle sends its own change, which goes to the game options again. The test
        // ends that round as soon as both sides agree.
        if (soundCheckBox_ && soundCheckBox_->selected() != e.on) soundCheckBox_->setSelected(e.on);
    });
    hear<GameReplaced>("ScreenGame.replaced", [this](GameReplaced& e) { showReplacedGame(e.message); });
    // The rock's taps bubble up here: the burst goes where the finger was.
    shown_ += addEventListener(RockItem::TAPPED, [this](runtime::Event& e) {
        // One event stands for both hits of a tap: a damage of 7 is shown as 14, and a negative
        // one as 0.
        if (auto* tapped = e.as<RockTapEvent>()) {
            placeHitAnimation(tapped->stagePosition);
            // Sent between the tap's two hits, which do the same damage.
            showTapFeedback(2 * std::max(0.0, tapped->damage), tapped->stagePosition);
        }
    });
}

void ScreenGame::showTaps() {
    // The menu and its field can each be missing, and either case leaves the count unwritten.
    if (auto taps = infoMenu_ ? infoMenu_->txtTaps() : nullptr)
        taps->setText(zelk::getNumberWithPoints(GameData::taps));
}

void ScreenGame::showTrophy(int trophy) {
    screens::trophy::TrophyData won;
    won.level = trophy;
    zelk::ScreenManager::showScreen(ScreenGroupName::PRIORITY, std::move(won));
}

void ScreenGame::showUpgradeHint() {
    screens::alert::AlertData alert;
    alert.title = LanguageData::message("upgradeAlert");
    // The callback captures nothing, so it can run even after this screen has gone.
    alert.callback = [] {
        zelk::ScreenBase::showScreenByLinkage(ScreenType::UPGRADE, ScreenGroupName::POPUPS);
        session::sounds().button();
    };
    zelk::ScreenManager::showScreen(ScreenGroupName::PRIORITY, std::move(alert));
}

// Turns a point beside `node` into the effect layer's space by way of stage coordinates. For a
// node at (200, 50), a `local` of (10, 10) means (210, 60) in its parent, whatever the node's own
// scale. A node without a parent has `local` taken as a stage point, and without an effect layer
// `local` comes back unchanged.
runtime::Point ScreenGame::inEffects(const runtime::DisplayObject& node, runtime::Point local) const {
    if (!effects_) return local;
    // Icons are scaled to their layout size: `local` is in the parent's units, from the node's corner.
    runtime::Point global =
        node.parent() ? node.parent()->localToGlobal({node.x() + local.x, node.y() + local.y}) : local;
    return effects_->globalToLocal(global);
}

void ScreenGame::showTapFeedback(double damage, runtime::Point stagePosition) {
    if (!effects_) return;
    // The tap is already in stage coordinates, so one conversion is enough here. In the squash
    // test below, a rock still being squashed has a scaleX between 2.12 and 2 and passes, so a
    // quick second tap squashes it again.
    effects_->showDamage(effects_->globalToLocal(stagePosition), damage, Pickaxe::element);
    // A rock popping in afresh (this tap broke it) is left to come in; the squash would cut that short.
    if (rock_ && rock_->stage() && rock_->scaleX() >= RockItem::SCALE)
        PlayEffects::squash(*rock_, RockItem::SCALE);
}

void ScreenGame::showDestruction(double payout) {
    if (!effects_ || !rock_) return;
    // Sampling reads many pixels, so the result is kept until setRock changes the picture. If the
    // picture gives no colours, the list stays empty and burst uses its own default.
    if (rockColours_.empty()) rockColours_ = PlayEffects::coloursOf(*rock_);
    runtime::Point at = inEffects(*rock_);
    effects_->burst(at, rockColours_);
    // The rock starts at 1.4 and is back at 2 after 0.18 s. While it is below 2, showTapFeedback
    // leaves it alone.
    PlayEffects::popIn(*rock_, RockItem::SCALE, 0.7, 0.18);
    // The rules pay the coins right after this; they fly from the rock's side, clear of the damage numbers.
    auto icon = getChild<runtime::DisplayObject>("iconCoin");
    // The target is the middle of the icon, in its parent's units. Without an icon it is the
    // layer's origin.
    runtime::Point to = icon ? inEffects(*icon, {icon->width() / 2, icon->height() / 2}) : runtime::Point{};
    // No arrival callback is passed, because the counter does not wait for the flight:
    // updateStatus answers CoinsChanged by itself.
    effects_->showCoins({at.x + 56, at.y + 10}, to, payout, {});
}

void ScreenGame::showFoundDiamond() {
    if (!effects_ || !rock_) return;
    auto icon = getChild<runtime::DisplayObject>("iconDiamond");
    runtime::Point to = icon ? inEffects(*icon, {icon->width() / 2, icon->height() / 2}) : runtime::Point{};
    // As with the coins, the counter follows its own event, DiamondsChanged, so nothing has to run
    // on arrival.
    effects_->showDiamond(inEffects(*rock_), to, {});
}

void ScreenGame::placeHitAnimation(runtime::Point stagePosition) {
    if (hitAnimation_) RockItem::placeBurst(*hitAnimation_, stagePosition);
}

std::string ScreenGame::getMessage(pugi::xml_node list) {
    int count = 0;
    for (auto message : list.children("message")) {
        (void)message;
        ++count;
    }
    if (count == 0) return {};
    // The messages are counted first and then walked again up to the chosen one. With three
    // messages a random value of 0.5 gives 1.5, cut to 1, which is the second message.
    int pick = static_cast<int>(runtime::random() * count);
    for (auto message : list.children("message"))
        if (pick-- == 0) return message.child_value();
    return {};
}

// The text shows Pickaxe::power, the strength now in force, so the second argument goes unused.
void ScreenGame::generatePickaxeSuccess(double oldPower, double /*newPower*/) {
    std::string text = getMessage(LanguageData::root().child("messages").child("pickaxe").child("success"));
    // The colour placeholder has to go first. "$lastpower" is the beginning of "$lastpowercolor",
    // so replacing the shorter one first could put the number into the longer name and leave
    // "color" behind it.
    replaceFirst(text, "$lastpowercolor", "#FFCC00");
    replaceFirst(text, "$lastpower", zelk::getNumberWithPoints(oldPower));
    replaceFirst(text, "$power", zelk::getNumberWithPoints(Pickaxe::power));
    replaceFirst(text, "$color", "#66CC33");
    addLog(text);
    // The menu is updated before its picture is read, so that the flash and the zoom go to the
    // picture shown now.
    if (infoMenu_) infoMenu_->update();
    // The forge: a flash and sparks over the new pickaxe, which zooms into its place.
    if (effects_ && infoMenu_)
        if (auto& pick = infoMenu_->pick()) {
            // The point (0, 0) is the picture's own registration point, taken through stage
            // coordinates into the effect layer. The zoom that follows starts at 0.6 and reaches 2
            // after 0.35 s.
            effects_->forge(effects_->globalToLocal(pick->localToGlobal({0, 0})));
            PlayEffects::popIn(*pick, InfoMenu::PICK_SCALE, 0.3, 0.35);
        }
}

// Here the power in the text comes from the event, where the success text reads Pickaxe::power.
// The old power is not shown.
void ScreenGame::generatePickaxeFail(double /*oldPower*/, double newPower) {
    std::string text = getMessage(LanguageData::root().child("messages").child("pickaxe").child("fail"));
    replaceFirst(text, "$power", zelk::getNumberWithPoints(newPower));
    replaceFirst(text, "$color", "#FF3333");
    addLog(text);
    if (infoMenu_) infoMenu_->update();
    // No better pickaxe: a puff of smoke over the craft button.
    if (effects_ && craftMovie_)
        if (auto button = craftMovie_->button())
            effects_->smoke(inEffects(*button, {button->width() / 2, button->height() / 2}));
}

void ScreenGame::addLog(const std::string& text) {
    // A layout without a log drops its messages silently.
    if (log_) log_->addLog(text);
}

std::shared_ptr<runtime::MovieClip> ScreenGame::hitAnimation() {
    return hitAnimation_;
}

void ScreenGame::updateInfoMenu() {
    if (infoMenu_) infoMenu_->update();
}

// The reported amount is only traced. Each call adds a timer of its own to rewardTimers_, so two
// rewards close together wait side by side, and each pays 3 diamonds after 0.6 s.
void ScreenGame::onVideoRewarded(double amount) {
    zelk::Trace::debug("GIVE onVideoRewarded", amount);
    // Whatever the network reports, a watched video pays the same.
    rewardTimers_.push_back(runtime::Runtime::instance().clock().setTimeout(REWARD_DELAY_MS, [] {
        runtime::guard("ScreenGame.onVideoRewarded", [] {
            auto video = LanguageData::root().child("messages").child("video");
            showNativeAlert(0, video.child_value("title"), video.child_value("message"),
                            video.child_value("button"));
            GameData::addDiamond(VIDEO_DIAMONDS);
        });
    }));
    // Paid delays are done with; keep only those still to come.
    std::erase_if(rewardTimers_, [](const runtime::TimerHandle& t) { return !t.pending(); });
}

void ScreenGame::onVideoAvailable() {
    zelk::Trace::debug("onMovieAvailable");
}

void ScreenGame::checkVideo() {
    if (!iconAnimation_) return;
    if (hasVideoRewarded()) {
        // The animation is started only on the change from hidden to shown. This check runs once a
        // second, and restarting each time would keep throwing the clip back to its first frame.
        if (!iconAnimation_->visible()) {
            iconAnimation_->gotoAndPlay(1);
            iconAnimation_->setVisible(true);
        }
    } else {
        // The clip is stopped as well as hidden, so it does not go on playing unseen.
        iconAnimation_->setVisible(false);
        iconAnimation_->stop();
    }
}

}  // namespace screens::game
