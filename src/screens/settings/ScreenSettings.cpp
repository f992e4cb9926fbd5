/*
 * Runs a tabbed settings panel: options, moving a game in and out as a line of text, and restoring
 * backups. onEnter() finds the widgets, fills the texts, connects the listeners and opens the
 * first page; onExit() undoes this. Switches write straight to the settings, while syncing_ marks
 * changes made by the panel itself. Reset, import and restore share one path: a question through
 * ask(), a backup of the current game, then apply() on the new one. Their final callbacks hold the
 * panel weakly, since the answer comes later.
 */
#include "screens/settings/ScreenSettings.h"

#include <exception>

#include "delvora/Settings.h"
#include "rules/GameData.h"
#include "rules/GameOptions.h"
#include "rules/GameRecords.h"
#include "rules/RuleEvents.h"
#include "rules/SaveTransfer.h"
#include "rules/SavedGame.h"
#include "runtime/Guard.h"
#include "runtime/Input.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"
#include "runtime/Stage.h"
#include "runtime/backend/Backend.h"
#include "screens/alert/AlertData.h"
#include "screens/utils/PanelMotion.h"
#include "screens/utils/PanelTexts.h"
#include "screens/utils/ScreenGroupName.h"
#include "screens/utils/ScreenType.h"
#include "session/GameSounds.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/debug/Trace.h"
#include "zelk/platform/events/MouseTouchEvent.h"
#include "zelk/utils/clearContainer.h"
#include "zelk/utils/getNumberWithPoints.h"
#include "zelk/xml/XMLObject.h"

namespace screens::settings {

using rules::GameOptions;
using rules::SaveBackups;
using rules::SavedGame;
using rules::SaveTransfer;
using screens::utils::PanelTexts;

namespace {

// All tabs get this same group name. showPage() selects the new tab and never deselects the old
// one, so that part rests on the group.
constexpr const char* TAB_GROUP = "settingsTabs";
// Both colours go into a font tag in showImportStatus(), so they must stay in the "#RRGGBB" form.
constexpr const char* FAULT_COLOR = "#FF8A70";
constexpr const char* DONE_COLOR = "#9BE07A";

PanelTexts texts() {
    return PanelTexts("settings");
}

// Asks through the game's own alert; `yes` runs when the player agrees.
void ask(const std::string& question, const std::string& yesLabel, const std::string& noLabel,
         std::function<void()> yes) {
    // The answer comes back through the callback, not as a return value, so whatever `yes` needs
    // must be captured in it and still be valid when the player taps.
    screens::alert::AlertData alert;
    alert.title = question;
    alert.question = true;
    alert.yesLabel = yesLabel;
    alert.noLabel = noLabel;
    alert.callback = std::move(yes);
    zelk::ScreenBase::showScreenByLinkage(screens::utils::ScreenType::ALERT,
                                          screens::utils::ScreenGroupName::PRIORITY, std::move(alert));
}

std::string faultText(SaveTransfer::Fault fault) {
    // Without a default branch, a compiler that checks enum switches can point out a new fault
    // with no text. None gives an empty string, which showImportStatus() treats as clearing the
    // line.
    switch (fault) {
        case SaveTransfer::Fault::Empty:
            return texts()("importFaults", "empty");
        case SaveTransfer::Fault::NotALine:
            return texts()("importFaults", "notALine");
        case SaveTransfer::Fault::Damaged:
            return texts()("importFaults", "damaged");
        case SaveTransfer::Fault::TooLong:
            return texts()("importFaults", "tooLong");
        case SaveTransfer::Fault::Unreadable:
            return texts()("importFaults", "unreadable");
        case SaveTransfer::Fault::NoGame:
            return texts()("importFaults", "noGame");
        case SaveTransfer::Fault::None:
            break;
    }
    return {};
}

void setText(const std::shared_ptr<runtime::DisplayObjectContainer>& in, const char* name,
             const std::string& text) {
    // A missing page or row is accepted, so callers can pass the result of a lookup without
    // checking it first.
    if (!in) return;
    if (auto field = in->getChild<runtime::TextField>(name)) field->setText(text);
}

}  // namespace

ScreenSettings::ScreenSettings() {
    zelk::ABGoogleAnalytics::trackEvent("settings", "open", zelk::XMLObject::get("deviceId").toString());
    screens::utils::PanelMotion::apply(*this);
}

ScreenSettings::~ScreenSettings() = default;

std::shared_ptr<runtime::DisplayObjectContainer> ScreenSettings::pageNamed(const std::string& name) const {
    // The name is one from PAGES, such as "Save" for the child "pageSave". Callers test the
    // result, as a layout may leave a page out.
    return getChild<runtime::DisplayObjectContainer>("page" + name);
}

// The listener is kept in shown_, so a button connected here is released with the rest when the
// panel exits. A null target is ignored, which lets callers pass a lookup directly. The action is
// moved into the listener, and runtime::guard gets the same label for all these buttons.
void ScreenSettings::onClick(const runtime::DisplayObjectPtr& target, std::function<void()> action) {
    if (!target) return;
    shown_ += target->addEventListener(
        zelk::MouseTouchEvent::CLICK,
        [action = std::move(action)](runtime::Event&) { runtime::guard("ScreenSettings.button", action); });
}

void ScreenSettings::onEnter() {
    {
        // Entering again starts from no listeners; otherwise one tap would run its action twice.
        shown_.clear();
        auto general = pageNamed("General");
        auto save = pageNamed("Save");
        buttonClose_ = getChild<zelk::MovieButton>("buttonClose");
        // Each lookup depends on its parent having been found, so a missing page leaves its
        // widgets null, and the code below tests for that before using them.
        soundCheckBox_ = general ? general->getChild<zelk::CheckBox>("soundCheckBox") : nullptr;
        musicCheckBox_ = general ? general->getChild<zelk::CheckBox>("musicCheckBox") : nullptr;
        auto fullscreenRow =
            general ? general->getChild<runtime::DisplayObjectContainer>("rowFullscreen") : nullptr;
        fullscreenCheckBox_ =
            fullscreenRow ? fullscreenRow->getChild<zelk::CheckBox>("fullscreenCheckBox") : nullptr;
        auto exportBox = save ? save->getChild<runtime::DisplayObjectContainer>("exportBox") : nullptr;
        auto importBox = save ? save->getChild<runtime::DisplayObjectContainer>("importBox") : nullptr;
        txtLine_ = exportBox ? exportBox->getChild<runtime::TextField>("txtLine") : nullptr;
        selection_ = exportBox ? exportBox->getChildByName("selection") : nullptr;
        txtPaste_ = importBox ? importBox->getChild<runtime::TextField>("txtPaste") : nullptr;
        txtExportHint_ = save ? save->getChild<runtime::TextField>("txtExportHint") : nullptr;
        txtImportStatus_ = save ? save->getChild<runtime::TextField>("txtImportStatus") : nullptr;
        // The highlight stays hidden until there is an exported line to mark.
        if (selection_) selection_->setVisible(false);

        // This needs the text fields found above, because it writes their starting texts through
        // the members.
        fillTexts();
        // Full screen is a desktop window's; a phone has nothing to switch.
        if (fullscreenRow) fullscreenRow->setVisible(GameOptions::fullscreenAvailable());

        onClick(buttonClose_, [this] { onClose(); });
        for (const char* name : PAGES) {
            if (auto tab = getChild<zelk::MovieButton>(std::string("tab") + name)) {
                tab->group = TAB_GROUP;
                // The name is copied into a string owned by the listener, which outlives this
                // loop.
                onClick(tab, [this, n = std::string(name)] {
                    session::sounds().button();
                    showPage(n);
                });
            }
        }
        // The box takes the stored value before its listener is connected, so opening the panel
        // does not count as a switch by the player.
        showSound();
        if (soundCheckBox_)
            shown_ += soundCheckBox_->addEventListener(runtime::EventType::CHANGE, [this](runtime::Event&) {
                runtime::guard("ScreenSettings.sound", [this] { onSoundToggle(); });
            });
        showMusic();
        if (musicCheckBox_)
            shown_ += musicCheckBox_->addEventListener(runtime::EventType::CHANGE, [this](runtime::Event&) {
                runtime::guard("ScreenSettings.music", [this] { onMusicToggle(); });
            });
        // The speaker button of the game screen and this row show one setting.
        shown_ += ::rules::events().listen<::rules::SoundSwitched>([this](::rules::SoundSwitched&) {
            runtime::guard("ScreenSettings.soundSwitched", [this] { showSound(); });
        });
        if (fullscreenCheckBox_) {
            syncing_ = true;
            fullscreenCheckBox_->setSelected(GameOptions::fullscreen());
            syncing_ = false;
            shown_ +=
                fullscreenCheckBox_->addEventListener(runtime::EventType::CHANGE, [this](runtime::Event&) {
                    runtime::guard("ScreenSettings.fullscreen", [this] { onFullscreenToggle(); });
                });
        }
        if (general) onClick(general->getChildByName("buttonReset"), [this] { askReset(); });
        if (save) {
            onClick(save->getChildByName("buttonExport"), [this] { onExport(); });
            onClick(save->getChildByName("buttonPaste"), [this] { onPaste(); });
            onClick(save->getChildByName("buttonImport"), [this] { onImport(); });
        }
        // The boxes themselves act as buttons: a tap on the export box copies the line, and a tap
        // on the import box does the same as the paste button.
        onClick(exportBox, [this] { selectLine(); });
        onClick(importBox, [this] { onPaste(); });
        if (auto backups = pageNamed("Backups")) {
            // Children count from 1 and the list from 0, so the button in "backup1" restores entry
            // 0. Every row is connected here, even when fewer backups exist; askRestore() checks
            // the index when tapped.
            for (std::size_t i = 0; i < SaveBackups::KEEP; ++i) {
                auto row =
                    backups->getChild<runtime::DisplayObjectContainer>("backup" + std::to_string(i + 1));
                if (row) onClick(row->getChildByName("buttonRestore"), [this, i] { askRestore(i); });
            }
        }
        // On a keyboard, the Save page pastes and copies the line with the usual keys.
        if (stage())
            shown_ +=
                stage()->addEventListener(runtime::KeyboardEventType::KEY_DOWN, [this](runtime::Event& e) {
                    // The keys are heard on the stage, not on the panel, so the page test below
                    // keeps Ctrl+V and Ctrl+C from acting while another tab is open.
                    auto* key = dynamic_cast<runtime::KeyboardEvent*>(&e);
                    if (!key || !key->ctrl || page_ != "Save") return;
                    runtime::guard("ScreenSettings.key", [this, key] {
                        if (key->key == "v") onPaste();
                        if (key->key == "c") selectLine();
                    });
                });
        // Last, once the tabs have their group and listeners.
        showPage(PAGES[0]);
    }
}

void ScreenSettings::fillTexts() {
    auto t = texts();
    if (auto title = getChild<runtime::TextField>("txtTitle")) title->setText(t("title"));
    // The same word names the button and its text: "tabSave" is both the child and the key in the
    // language file.
    for (const char* name : PAGES)
        if (auto tab = getChild<zelk::MovieButton>(std::string("tab") + name))
            tab->setTitle(t((std::string("tab") + name).c_str()));
    auto general = pageNamed("General");
    setText(general, "txtSound", t("sound"));
    setText(general, "txtMusic", t("music"));
    if (general) {
        setText(general->getChild<runtime::DisplayObjectContainer>("rowFullscreen"), "txtFullscreen",
                t("fullscreen"));
        if (auto reset = general->getChild<zelk::MovieButton>("buttonReset")) reset->setTitle(t("reset"));
        setText(general, "txtResetHint", t("resetHint"));
    }
    auto save = pageNamed("Save");
    setText(save, "txtExportTitle", t("exportTitle"));
    setText(save, "txtImportTitle", t("importTitle"));
    if (save) {
        if (auto b = save->getChild<zelk::MovieButton>("buttonExport")) b->setTitle(t("exportButton"));
        if (auto b = save->getChild<zelk::MovieButton>("buttonPaste")) b->setTitle(t("pasteButton"));
        if (auto b = save->getChild<zelk::MovieButton>("buttonImport")) b->setTitle(t("importButton"));
    }
    // This text stands in the box until an export. selectLine() tells the two apart by the prefix
    // of an exported line, so the placeholder must not begin with it.
    if (txtLine_) txtLine_->setText(t("exportEmpty"));
    if (txtExportHint_) txtExportHint_->setText("");
    if (txtPaste_) txtPaste_->setText(t("importHint"));
    if (txtImportStatus_) txtImportStatus_->setText("");
    auto backups = pageNamed("Backups");
    setText(backups, "txtBackupsTitle", t("backupsTitle"));
    // The version is put in place of "$version" before the text is set as HTML, so the language
    // file may carry markup here.
    if (auto about = pageNamed("About")) {
        if (auto field = about->getChild<runtime::TextField>("txtAbout"))
            field->setHtmlText(PanelTexts::fillText(t("about"), {{"$version", delvora::settings::VERSION}}));
    }
}

void ScreenSettings::showPage(const std::string& name) {
    // Stored before anything else because the key listener and the reset callback ask page_ which
    // tab is open.
    page_ = name;
    for (const char* candidate : PAGES) {
        bool on = name == candidate;
        if (auto p = pageNamed(candidate)) p->setVisible(on);
        if (auto tab = getChild<zelk::MovieButton>(std::string("tab") + candidate); tab && on)
            tab->setSelected(true);
    }
    // The list is read each time the page opens, so backups made while another tab was open
    // appear.
    if (name == "Backups") showBackups();
}

void ScreenSettings::showSound() {
    if (!soundCheckBox_) return;
    // setSelected() may raise CHANGE just as a tap does. With the flag up, onSoundToggle() returns
    // early, so showing the value neither writes it back nor plays a click.
    syncing_ = true;
    soundCheckBox_->setSelected(GameOptions::soundEnabled());
    syncing_ = false;
}

void ScreenSettings::onSoundToggle() {
    if (syncing_) return;
    // The setting is stored before the click is requested, so the click comes under the new
    // setting.
    GameOptions::setSoundEnabled(soundCheckBox_->selected());
    session::sounds().button();
}

// The music has a setting of its own; the speaker button still silences it with everything else.
void ScreenSettings::showMusic() {
    if (!musicCheckBox_) return;
    syncing_ = true;
    // This reads the music's own flag, so the box can stay ticked while the speaker button has
    // silenced everything.
    musicCheckBox_->setSelected(::rules::GameData::musicEnabled);
    syncing_ = false;
}

void ScreenSettings::onMusicToggle() {
    if (syncing_) return;
    session::sounds().setMusicEnabled(musicCheckBox_->selected());
    session::sounds().button();
}

void ScreenSettings::onFullscreenToggle() {
    if (syncing_) return;
    GameOptions::setFullscreen(fullscreenCheckBox_->selected());
    session::sounds().button();
}

// A reset takes two agreements: the first answer opens the second question, and nothing changes
// until that one is accepted.
void ScreenSettings::askReset() {
    session::sounds().button();
    auto t = texts();
    ask(t("resetAsk"), t("resetYes"), t("resetNo"), [this] { askResetAgain(); });
}

void ScreenSettings::askResetAgain() {
    auto t = texts();
    // The alert may outlive this panel. The reset itself needs no panel, so it goes ahead either
    // way; the weak pointer is for the refresh afterwards.
    std::weak_ptr<runtime::DisplayObject> self = shared();
    ask(t("resetAskAgain"), t("resetYesAgain"), t("resetNo"), [self] {
        // The old game goes to the backups first, so a reset can be undone from there.
        SaveBackups::backUpCurrentGame();
        SavedGame::newGame().apply("gameReset");
        if (auto panel = std::dynamic_pointer_cast<ScreenSettings>(self.lock()))
            if (panel->page() == "Backups") panel->showBackups();
    });
}

void ScreenSettings::onExport() {
    session::sounds().button();
    // One string goes to both the clipboard and the box, so what the player sees is what was
    // copied.
    std::string line = SaveTransfer::exportLine();
    runtime::Runtime::instance().backend().setClipboardText(line);
    if (txtLine_) txtLine_->setText(line);
    if (selection_) selection_->setVisible(true);
    if (txtExportHint_) txtExportHint_->setText(texts()("exportHint"));
}

void ScreenSettings::selectLine() {
    // The box holds one line to copy: a tap selects all of it and copies it again.
    if (!txtLine_ || txtLine_->text().rfind(SaveTransfer::PREFIX, 0) != 0) return onExport();
    runtime::Runtime::instance().backend().setClipboardText(txtLine_->text());
    if (selection_) selection_->setVisible(true);
    if (txtExportHint_) txtExportHint_->setText(texts()("exportHint"));
}

void ScreenSettings::onPaste() {
    session::sounds().button();
    // The whole clipboard text is kept for onImport(); the field gets a shortened copy.
    pasted_ = runtime::Runtime::instance().backend().clipboardText();
    if (txtPaste_) {
        // If the limit were 40, a line of 100 bytes would show its first 40 and three dots, and
        // one of exactly 40 would show in full. Reading the line back from the field would
        // therefore lose its end.
        std::string shown = pasted_.size() > PASTE_SHOWN ? pasted_.substr(0, PASTE_SHOWN) + "..." : pasted_;
        txtPaste_->setText(pasted_.empty() ? texts()("importHint") : shown);
    }
    // The result of an earlier import says nothing about the new text, so it is cleared.
    showImportStatus("", false);
}

void ScreenSettings::showImportStatus(const std::string& text, bool fault) {
    if (!txtImportStatus_) return;
    // Empty text skips the font tag and leaves the field blank.
    txtImportStatus_->setHtmlText(text.empty()
                                      ? std::string()
                                      : std::string("<font color=\"") + (fault ? FAULT_COLOR : DONE_COLOR) +
                                            "\">" + text + "</font>");
}

void ScreenSettings::onImport() {
    session::sounds().button();
    SaveTransfer::Fault fault = SaveTransfer::Fault::None;
    // The line is read in full before any question is asked, so the player sees the level, coins
    // and diamonds it holds and can still refuse. With nothing pasted, an empty string is passed
    // and the fault decides the message.
    auto game = SaveTransfer::importLine(pasted_, &fault);
    if (!game) {
        // A bad line says why and changes nothing.
        showImportStatus(faultText(fault), true);
        return;
    }
    auto t = texts();
    std::string question = t.fill("importAsk", {{"$level", std::to_string(game->level)},
                                                {"$coins", zelk::getNumberWithPoints(game->coins)},
                                                {"$diamonds", zelk::getNumberWithPoints(game->diamonds)}});
    std::weak_ptr<runtime::DisplayObject> self = shared();
    // The parsed game is copied into the callback, because the local one is gone by the time the
    // player answers.
    ask(question, t("importYes"), t("importNo"), [self, game = *game] {
        // The backup must come before apply(); afterwards the current game would already be the
        // imported one and the old progress could not be saved.
        SaveBackups::backUpCurrentGame();
        game.apply("gameImported");
        if (auto panel = std::dynamic_pointer_cast<ScreenSettings>(self.lock()))
            panel->showImportStatus(texts()("importDone"), false);
    });
}

void ScreenSettings::showBackups() {
    auto page = pageNamed("Backups");
    if (!page) return;
    // The list is kept in a member because the restore buttons carry only an index. askRestore()
    // must look into the same list the rows were filled from.
    backups_ = SaveBackups::list();
    auto t = texts();
    setText(page, "txtNone", backups_.empty() ? t("backupsNone") : std::string());
    for (std::size_t i = 0; i < SaveBackups::KEEP; ++i) {
        auto row = page->getChild<runtime::DisplayObjectContainer>("backup" + std::to_string(i + 1));
        if (!row) continue;
        // With two backups, "backup1" and "backup2" are shown and the later rows are hidden, which
        // also puts their restore buttons out of reach.
        row->setVisible(i < backups_.size());
        if (i >= backups_.size()) continue;
        const auto& b = backups_[i];
        setText(row, "txtWhen", PanelTexts::whenText(b.when));
        // The words for hours, minutes and seconds come from the "records" section, so play time
        // reads as it does on the records panel.
        PanelTexts units("records");
        std::string played = b.game ? rules::GameRecords::playTimeText(b.game->timePlayed, units("hours"),
                                                                       units("minutes"), units("seconds"))
                                    : std::string();
        // A backup that could not be read keeps its row and its time, with a message in place of
        // the figures. Its restore button is disabled below, as there is no game to apply.
        std::string line = b.game ? t.fill("backupRow", {{"$level", std::to_string(b.game->level)},
                                                         {"$coins", zelk::getNumberWithPoints(b.game->coins)},
                                                         {"$played", played}})
                                  : t("backupUnreadable");
        setText(row, "txtBackup", line);
        if (auto restore = row->getChild<zelk::MovieButton>("buttonRestore")) {
            restore->setTitle(t("restoreButton"));
            restore->setEnabled(b.game.has_value());
        }
    }
}

void ScreenSettings::askRestore(std::size_t index) {
    session::sounds().button();
    // This covers a row beyond the list and an entry without a game, so the question below can use
    // both freely.
    if (index >= backups_.size() || !backups_[index].game) return;
    auto t = texts();
    const auto& b = backups_[index];
    std::string question = t.fill("restoreAsk", {{"$when", PanelTexts::whenText(b.when)},
                                                 {"$level", std::to_string(b.game->level)},
                                                 {"$coins", zelk::getNumberWithPoints(b.game->coins)}});
    std::weak_ptr<runtime::DisplayObject> self = shared();
    // The game is captured by value, not by index: the backup made first may change the stored
    // list, and showBackups() replaces backups_, so the index might then mean another game.
    ask(question, t("restoreYes"), t("restoreNo"), [self, game = *b.game] {
        SaveBackups::backUpCurrentGame();
        game.apply("gameRestored");
        // The restore was started from this page, so the list is read again to include the game
        // just set aside.
        if (auto panel = std::dynamic_pointer_cast<ScreenSettings>(self.lock())) panel->showBackups();
    });
}

void ScreenSettings::onClose() {
    session::sounds().button();
    hide();
}

void ScreenSettings::onExit() {
    // Listeners go first, so nothing can call back into the panel while its widgets are being let
    // go. The members are then released before the container is emptied; onEnter() looks them all
    // up again.
    shown_.clear();
    backups_.clear();
    buttonClose_.reset();
    soundCheckBox_.reset();
    musicCheckBox_.reset();
    fullscreenCheckBox_.reset();
    txtLine_.reset();
    txtPaste_.reset();
    txtExportHint_.reset();
    txtImportStatus_.reset();
    selection_.reset();
    zelk::clearContainer(*this);
}

}  // namespace screens::settings
