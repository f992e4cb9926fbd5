#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rules/SaveBackups.h"
#include "runtime/Event.h"
#include "runtime/TextField.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/display/CheckBox.h"
#include "zelk/display/MovieButton.h"

namespace screens::settings {

// The settings panel behind the gear, in the group "popups" like the upgrade panel, with four pages:
// General (sound, full screen on the desktop, reset progress), Save (export the game as a line, import
// one), Backups (the rolling backups, newest first, each restorable) and About (version, credits,
// licences). Every question it asks goes through the game's own alert; the rules it calls are in
// src/rules (SaveTransfer, SaveBackups, SavedGame, GameOptions).
class ScreenSettings : public zelk::ScreenBase {
  public:
    static constexpr const char* CODE_CLASS = "screens.settings.ScreenSettings";
    // The pages, in the order of their tabs: the tab "tabX" shows the page "pageX".
    static constexpr std::array<const char*, 4> PAGES = {"General", "Save", "Backups", "About"};
    // At most this much of a pasted text is shown in the import box.
    static constexpr std::size_t PASTE_SHOWN = 240;

    ScreenSettings();
    ~ScreenSettings() override;
    std::string kind() const override { return "ScreenSettings"; }

    // Shows one page (a name of PAGES) and selects its tab.
    void showPage(const std::string& name);
    const std::string& page() const { return page_; }

  protected:
    void onEnter() override;
    void onExit() override;

  private:
    void fillTexts();
    void onClose();
    void onSoundToggle();
    void onMusicToggle();
    void onFullscreenToggle();
    void showSound();
    void showMusic();
    void askReset();
    void askResetAgain();
    void onExport();
    void selectLine();
    void onPaste();
    void onImport();
    void showImportStatus(const std::string& text, bool fault);
    void showBackups();
    void askRestore(std::size_t index);
    std::shared_ptr<runtime::DisplayObjectContainer> pageNamed(const std::string& name) const;
    void onClick(const runtime::DisplayObjectPtr& target, std::function<void()> action);

    std::string page_;
    std::string pasted_;
    std::vector<rules::SaveBackups::Backup> backups_;
    bool syncing_ = false;

    zelk::MovieButtonPtr buttonClose_;
    zelk::CheckBoxPtr soundCheckBox_;
    zelk::CheckBoxPtr musicCheckBox_;
    zelk::CheckBoxPtr fullscreenCheckBox_;
    runtime::TextFieldPtr txtLine_;
    runtime::TextFieldPtr txtPaste_;
    runtime::TextFieldPtr txtExportHint_;
    runtime::TextFieldPtr txtImportStatus_;
    runtime::DisplayObjectPtr selection_;

    // Buttons, toggles and the setting's announcements, while the panel is on the stage.
    runtime::Subscriptions shown_;
};

}  // namespace screens::settings
