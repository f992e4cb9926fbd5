#pragma once
#include <memory>

#include "runtime/Event.h"
#include "runtime/MovieClip.h"
#include "runtime/TextField.h"

namespace screens::game {

// The pickaxe information of the game screen: the pickaxe's picture (with its element overlay), name,
// power, tap and auto damage against the rock being mined, and the tap count.
class InfoMenu : public runtime::MovieClip {
  public:
    static constexpr const char* CODE_CLASS = "screens.game.InfoMenu";
    // The visual class of the pickaxe picture; its frames are labelled with the picture ids.
    static constexpr const char* PICK_LINKAGE = "assets.rocks.Pick";
    // The pickaxe pictures are drawn at half the size they are shown at.
    static constexpr double PICK_SCALE = 2;

    InfoMenu();
    ~InfoMenu() override;

    // Every value again, from the pickaxe and the rock being mined.
    void update();
    // The tap count field (plain text), written by the game screen at every tap.
    runtime::TextFieldPtr txtTaps() const;
    // The pickaxe picture, or null when the package has none.
    const std::shared_ptr<runtime::MovieClip>& pick() const { return pick_; }

    void childrenBuilt() override;

  private:
    void showPick();

    std::shared_ptr<runtime::MovieClip> pick_;
    runtime::Subscription added_;
};

}  // namespace screens::game
