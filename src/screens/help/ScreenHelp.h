#pragma once
#include <memory>
#include <string>

#include "runtime/Event.h"
#include "runtime/MovieClip.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/display/MovieButton.h"

namespace screens::help {

// How to play, behind the book, in the group "popups": a few short pages, each a small picture from the
// game's own art (a frame of `picture`) and a line or two from the language file, with Prev and Next and
// the page number. It opens only when the player asks for it.
class ScreenHelp : public zelk::ScreenBase {
  public:
    static constexpr const char* CODE_CLASS = "screens.help.ScreenHelp";

    ScreenHelp();
    ~ScreenHelp() override;
    std::string kind() const override { return "ScreenHelp"; }

    // Pages count from 1; the number is kept within the pages there are.
    void showPage(int page);
    int page() const { return page_; }
    // The pages the language file has (as many as the picture has frames at most).
    int pageCount() const;

  protected:
    void onEnter() override;
    void onExit() override;

  private:
    void onClose();

    int page_ = 1;
    zelk::MovieButtonPtr buttonClose_, buttonPrev_, buttonNext_;
    std::shared_ptr<runtime::MovieClip> picture_;
    runtime::Subscriptions shown_;
};

}  // namespace screens::help
