#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Geometry.h"
#include "runtime/MovieClip.h"

namespace screens::game {

// The play feedback of the game screen (code class screens.game.PlayEffects): a layer above the screen's
// content in which every live effect is one child node, named for its kind ("damage", "coinPop",
// "diamond", "chips", "flash", "spark", "smoke"), moved by tweens and removed when its tween ends. It
// takes no input and holds nothing when nothing moves, so a still game pays nothing for it; the rules
// never wait for it. The pictures and colours are the layouts' classes; the code only moves them.
class PlayEffects : public runtime::MovieClip {
  public:
    static constexpr const char* CODE_CLASS = "screens.game.PlayEffects";
    // At most this many of a kind at once: a new one takes the place of the oldest, so ten taps a second
    // stay readable and cheap.
    static constexpr int MAX_DAMAGE = 5;
    static constexpr int MAX_COIN_POPS = 3;
    static constexpr int MAX_DIAMONDS = 3;
    static constexpr int MAX_CHIP_BURSTS = 1;
    static constexpr double DAMAGE_SECONDS = 0.6;
    static constexpr std::size_t MAX_SPARES = 16;

    PlayEffects();
    ~PlayEffects() override;
    std::string kind() const override { return "PlayEffects"; }

    // The damage of a tap's two hits, rising from `at` (this layer's space) and fading; a tap that did
    // nothing shows a grey "0", a perfect pickaxe's damage takes its element's colour.
    void showDamage(runtime::Point at, double damage, const std::optional<std::string>& element);
    // "+N" coins rising from `from` and flying to `to`, where `arrived` runs. Coins of the same moment
    // (both hits of one tap breaking a rock) add up in one pop.
    void showCoins(runtime::Point from, runtime::Point to, double amount, std::function<void()> arrived);
    // A found diamond flying from `from` to `to`.
    void showDiamond(runtime::Point from, runtime::Point to, std::function<void()> arrived);
    // Chips of the rock's colours flying out of `at`.
    void burst(runtime::Point at, const std::vector<std::uint32_t>& colours);
    // The forge: a flash and sparks at `at`.
    void forge(runtime::Point at);
    // A failed craft: a puff of smoke rising from `at`.
    void smoke(runtime::Point at);

    // A short squash of a node standing at `scale` (the rock under a hit); it is back in under 0.1 s.
    static void squash(runtime::DisplayObject& node, double scale);
    // A node coming in from small to `scale` (the refilled rock, the new pickaxe).
    static void popIn(runtime::DisplayObject& node, double scale, double fromFactor, double seconds);
    // A counter's short swell about its middle line and settle back to scale 1 at `restY`, its layout's
    // place.
    static void pulse(runtime::DisplayObject& node, double restY);
    // Up to three colours of a picture (the most common opaque ones), for chips; none for no picture.
    static std::vector<std::uint32_t> coloursOf(runtime::DisplayObject& picture);

    // Live effects of a kind (a child name), or of every kind for "".
    int count(const std::string& kindName = "") const;
    // Ends every effect now (the game screen leaving).
    void clear();

  private:
    std::shared_ptr<runtime::DisplayObject> add(const std::string& linkage, const std::string& name,
                                                int limit);
    void finish(const std::shared_ptr<runtime::DisplayObject>& node);

    // Finished effects wait off the tree to be shown again: a number of the same damage as the last one
    // keeps its drawn text, so ten taps a second draw no text at all.
    struct Spare {
        std::string linkage;
        std::shared_ptr<runtime::DisplayObject> node;
    };
    std::vector<Spare> spares_;
    std::vector<std::pair<const runtime::DisplayObject*, std::string>> linkages_;
    std::weak_ptr<runtime::DisplayObject> lastCoinPop_;
    double lastCoinPopAt_ = 0;
    double lastCoinAmount_ = 0;
};

}  // namespace screens::game
