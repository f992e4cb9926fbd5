#pragma once
#include <string>

#include "runtime/Event.h"
#include "zelk/base/screen/ScreenBase.h"

namespace screens::main {

// The frame of the game: the three layers every other screen is shown in ("screens", "popups",
// "priority", bottom to top), and the way straight into the game screen. Shown once in the group "main".
class ScreenMain : public zelk::ScreenBase {
  public:
    static constexpr const char* CODE_CLASS = "screens.main.ScreenMain";

    ScreenMain();
    ~ScreenMain() override;
    std::string kind() const override { return "ScreenMain"; }

    // Tells the start-up that the main screen is there, then shows the game.
    void init();
    // Shows the game screen in the group "screens". (It hides the framework's own show step by name
    // only; the framework calls its own.)
    void show();

    // The program's own location record the screen was shown with, kept for the run.
    std::string objLoaderInfo;

  protected:
    void onEnter() override;

  private:
    void sendKillLoader();
};

}  // namespace screens::main
