#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/Event.h"
#include "runtime/MovieClip.h"
#include "zelk/display/MovieButton.h"

namespace screens::game {

// The craft control of the game screen: its child `button` crafts a pickaxe for `diamonds` diamonds.
class CraftMovie : public runtime::MovieClip {
  public:
    // The code class name the game screen's layout gives the control.
    static constexpr const char* CODE_CLASS = "screens.game.CraftMovie";

    CraftMovie();
    ~CraftMovie() override;

    // The price of one craft.
    double diamonds() const { return diamonds_; }
    // Stores the price and writes the button title ("1 Diamond", "2 Diamonds").
    void setDiamonds(double price);
    // The button is enabled exactly when the player has at least the price.
    void update();
    // The child `button`, or null when the layout has none.
    zelk::MovieButtonPtr button() const;

    // The title the button shows for a price.
    static std::string titleFor(double price);

    // Where the craft's analytics event goes: the analytics facade, unless a test installs its own
    // receiver here (null puts the facade back).
    using TrackEvent =
        std::function<void(const std::string& category, const std::string& action, const std::string& label)>;
    static void setTrackEvent(TrackEvent track);

  private:
    void onAdded();
    void onRemoved();
    // One press of the button: analytics, count, price, craft, refresh, the one-time no-diamonds alert.
    void craft();

    double diamonds_ = 1;
    runtime::Subscriptions lifecycle_;
    runtime::Subscription click_;
};

}  // namespace screens::game
