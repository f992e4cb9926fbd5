#pragma once
#include <memory>
#include <string>

#include "runtime/Event.h"
#include "runtime/Geometry.h"
#include "runtime/MovieClip.h"

namespace screens::main {

// The cave beyond the design area (class screens.main.Backdrop): tiles of art placed around the 960 x 600
// area by the layout. It hangs beneath the screens with the same fitting as their content, shows the tiles
// that reach into the part of the screen the design area leaves, and takes no input. Invisible tiles are
// never drawn, so a screen of the design's own shape pays nothing for it.
class Backdrop : public runtime::MovieClip {
  public:
    static constexpr const char* CODE_CLASS = "screens.main.Backdrop";
    static constexpr const char* LINKAGE = "screens.main.Backdrop";

    Backdrop();
    ~Backdrop() override;
    std::string kind() const override { return "Backdrop"; }

    // Shows the tiles that meet `area` (in the backdrop's own units, the design area's) outside the
    // design area itself; returns how many are shown.
    int showArea(const runtime::Rectangle& area);

    // Makes `content`'s fitting (its position and scale) the backdrop's and shows what the stage's
    // visible area holds beyond it; again whenever the visible area changes.
    void follow(const std::shared_ptr<runtime::DisplayObject>& content);
    void refit();

  private:
    std::weak_ptr<runtime::DisplayObject> content_;
    runtime::Subscription visibleChange_;
    runtime::Subscription resize_;
};

}  // namespace screens::main
