#pragma once
#include <memory>
#include <string>

#include "runtime/Event.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/display/MovieButton.h"

namespace screens::records {

// The trophies and records panel behind the podium, in the group "popups": the five trophies in a row
// (lit when won, a dark silhouette with the rock that wins it when not), the road to the next one as a
// bar and a line, and the records of this game. What it shows is counted by rules::GameRecords.
class ScreenRecords : public zelk::ScreenBase {
  public:
    static constexpr const char* CODE_CLASS = "screens.records.ScreenRecords";

    ScreenRecords();
    ~ScreenRecords() override;
    std::string kind() const override { return "ScreenRecords"; }

    // Fills the trophies, the bar and the records from the game state.
    void update();

  protected:
    void onEnter() override;
    void onExit() override;

  private:
    void onClose();

    zelk::MovieButtonPtr buttonClose_;
    runtime::Subscriptions shown_;
};

}  // namespace screens::records
