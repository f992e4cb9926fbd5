/*
 * Shows short-lived feedback as child nodes moved by tweens. Each effect takes its node from add,
 * which reuses a finished node of the same class or creates one, then sets its start state and
 * starts its tweens. A closing tween hands the node to finish, which detaches it and may keep it
 * in spares_. The list linkages_ remembers which class a node came from, so that a spare can be
 * matched again. The static helpers animate or sample nodes owned by others and touch none of this
 * state.
 */
#include "screens/game/PlayEffects.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include "runtime/Bitmap.h"
#include "runtime/Console.h"
#include "runtime/Library.h"
#include "runtime/Random.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/TextField.h"
#include "zelk/utils/getNumberWithPoints.h"

namespace screens::game {

namespace {

// The motions' timing and reach, in seconds and design units: how the feedback moves, not how it looks.
constexpr double DAMAGE_RISE = 70;
constexpr double DAMAGE_SPREAD = 72;  // how far apart, side to side, quick taps at one spot show
constexpr double COIN_RISE_SECONDS = 0.25;
constexpr double COIN_RISE = 36;
constexpr double COIN_FLIGHT_SECONDS = 0.55;
constexpr double DIAMOND_FLIGHT_SECONDS = 0.7;
constexpr int CHIPS_PER_BURST = 8;
constexpr double CHIP_SECONDS = 0.45;
constexpr double CHIP_REACH = 70;
constexpr int SPARKS = 8;
constexpr double SPARK_SECONDS = 0.5;
constexpr double SPARK_REACH = 60;
constexpr double FLASH_SECONDS = 0.5;
constexpr int SMOKE_PUFFS = 3;
constexpr double SMOKE_SECONDS = 0.7;
constexpr double SQUASH_SECONDS = 0.08;
constexpr double SQUASH = 0.06;
constexpr double PULSE_SECONDS = 0.18;
constexpr double PULSE = 0.12;

runtime::Runtime& rt() {
    return runtime::Runtime::instance();
}

// Gives null for a null node, for a node that is no container and for a container without a child
// named "field", so callers test the result before writing.
runtime::TextFieldPtr fieldOf(const std::shared_ptr<runtime::DisplayObject>& node) {
    auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(node);
    return container ? container->getChild<runtime::TextField>("field") : nullptr;
}

// The first bitmap shown inside a picture.
runtime::Bitmap* firstBitmap(runtime::DisplayObject& node) {
    // A hidden node ends the search for its whole subtree, so the colours come from what is really
    // shown.
    if (!node.visible()) return nullptr;
    if (auto* bitmap = dynamic_cast<runtime::Bitmap*>(&node)) return bitmap;
    if (auto* container = dynamic_cast<runtime::DisplayObjectContainer*>(&node))
        for (auto& child : container->children())
            if (auto* found = firstBitmap(*child)) return found;
    return nullptr;
}

// Scales each 8-bit channel on its own: 0x8a6a52 at 0.35 turns 138, 106 and 82 into 48, 37 and 29,
// which is 0x30251d. The factor must stay between 0 and 1, or a channel can spill into its
// neighbour.
std::uint32_t darker(std::uint32_t rgb, double k) {
    auto c = [&](int shift) { return std::uint32_t(std::lround(((rgb >> shift) & 0xFF) * k)) << shift; };
    return c(16) | c(8) | c(0);
}

}  // namespace

PlayEffects::PlayEffects() {
    stop();
    // Two switches are needed: the first takes the layer itself out of the input, the second its
    // children.
    setMouseEnabled(false);
    setMouseChildren(false);
}

PlayEffects::~PlayEffects() = default;

// Returns a node that is already attached, or null when its class is missing. The limit is applied
// just before attaching: with a limit of 5 and five live nodes, the first child is finished and
// the new one becomes the fifth. The position is left as it was, so the caller must set it.
std::shared_ptr<runtime::DisplayObject> PlayEffects::add(const std::string& linkage, const std::string& name,
                                                         int limit) {
    std::shared_ptr<runtime::DisplayObject> node;
    for (auto it = spares_.begin(); it != spares_.end(); ++it)
        if (it->linkage == linkage) {
            node = std::move(it->node);
            // The erase invalidates the iterator, so the loop has to end here.
            spares_.erase(it);
            break;
        }
    if (!node) {
        node = runtime::ClassSpace::main().create(linkage);
        if (!node) {
            runtime::console::write("PlayEffects: no class " + linkage);
            return nullptr;
        }
        // Recorded for new nodes only, as a spare still has its entry. The raw pointer is just a
        // key, and finish erases the entry when it lets the node go.
        linkages_.emplace_back(node.get(), linkage);
    }
    // A spare comes back as its last tween left it, for example at alpha 0, so these properties
    // return to neutral before the new effect starts.
    node->setAlpha(1);
    node->setScale(1);
    node->setRotation(0);
    node->setName(name);
    node->setMouseEnabled(false);
    if (auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(node))
        container->setMouseChildren(false);
    // The oldest of its kind gives way.
    if (count(name) >= limit)
        for (auto& child : children())
            if (child->name() == name) {
                auto oldest = child;  // finishing it takes it out of the list being walked
                finish(oldest);
                break;
            }
    addChild(node);
    return node;
}

// Accepts null, which callbacks pass when their weak pointer has expired, and a node that is
// already detached. In that second case it stops at the parent test, so a node cannot enter
// spares_ twice.
void PlayEffects::finish(const std::shared_ptr<runtime::DisplayObject>& node) {
    if (!node) return;
    // Tweens go first: one left running could finish the node again after it had been reused for a
    // newer effect. A chip burst also has tweens on its children, so those are stopped as well.
    rt().killTweensOf(node.get());
    if (auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(node))
        for (auto& child : container->children()) rt().killTweensOf(child.get());
    if (node->parent() != this) return;
    removeChild(node.get());
    // Chips are made afresh for every burst; the pictures and texts of the other kinds are kept.
    auto known =
        std::find_if(linkages_.begin(), linkages_.end(), [&](auto& l) { return l.first == node.get(); });
    if (known == linkages_.end()) return;
    // The entry goes together with the node, so linkages_ keeps no pointer to a node that is let
    // go here.
    if (node->name() == "chips" || spares_.size() >= MAX_SPARES) {
        linkages_.erase(known);
        return;
    }
    spares_.push_back({known->second, node});
}

// Zero or negative damage picks the zero class, a non-empty element picks the class named after
// it, and anything else the plain one. A class the library lacks falls back to the plain one as
// well.
void PlayEffects::showDamage(runtime::Point at, double damage, const std::optional<std::string>& element) {
    std::string linkage = damage <= 0                    ? "screens.game.DamageZero"
                          : element && !element->empty() ? "screens.game.Damage_" + *element
                                                         : "screens.game.Damage";
    if (!runtime::ClassSpace::main().has(linkage)) linkage = "screens.game.Damage";
    auto node = add(linkage, "damage", MAX_DAMAGE);
    if (!node) return;
    // Negative damage reads as 0, in line with the class chosen for it. The sideways shift below
    // is centred on the tap: a random value of 0.25 gives -0.25 * 72, or 18 units to the left.
    if (auto field = fieldOf(node)) field->setText(zelk::getNumberWithPoints(std::max(0.0, damage)));
    // A little to the side each time, so quick taps at one spot do not stack into one blur.
    node->setPosition(at.x + (runtime::lookRandom() - 0.5) * DAMAGE_SPREAD, at.y - 10);
    std::weak_ptr<runtime::DisplayObject> weak = node;
    // Quick to leave the tap point, so the next tap's number finds room beneath it.
    rt().tween(node, DAMAGE_SECONDS,
               {{{"y", node->y() - DAMAGE_RISE}}, runtime::Easing::expoOut, 0, [this, weak] {
                    finish(weak.lock());
                }});
    // The number stays opaque for 0.3 s and fades over the next 0.3 s, so the fade ends together
    // with the rise whose callback removes the node.
    rt().tween(node, DAMAGE_SECONDS * 0.5, {{{"alpha", 0.0}}, runtime::Easing::linear, DAMAGE_SECONDS * 0.5});
}

// Runs in two stages: a rise of 36 units in 0.25 s, then a flight to `to` in 0.55 s, after which
// `arrived` is called. A call that is merged into a live pop returns early and starts no flight of
// its own.
void PlayEffects::showCoins(runtime::Point from, runtime::Point to, double amount,
                            std::function<void()> arrived) {
    // The rocks one tap breaks (both its hits can) pay into one pop.
    double now = rt().clock().now();
    // The parent test matters because a finished pop may still be alive in spares_, where new text
    // would be seen by nobody. If the live pop stands at 20 and 30 more arrive, the total becomes
    // 50 and its text is rewritten.
    if (auto last = lastCoinPop_.lock(); last && last->parent() == this && now - lastCoinPopAt_ < 1) {
        lastCoinAmount_ += amount;
        if (auto field = fieldOf(last)) field->setText("+" + zelk::getNumberWithPoints(lastCoinAmount_));
        return;
    }
    auto node = add("screens.game.CoinPop", "coinPop", MAX_COIN_POPS);
    if (!node) return;
    lastCoinPop_ = node;
    lastCoinPopAt_ = now;
    lastCoinAmount_ = amount;
    if (auto field = fieldOf(node)) field->setText("+" + zelk::getNumberWithPoints(amount));
    node->setPosition(from.x, from.y);
    std::weak_ptr<runtime::DisplayObject> weak = node;
    // Both stages move y, so the flight starts from the callback of the rise and not beside it.
    rt().tween(node, COIN_RISE_SECONDS,
               {{{"y", from.y - COIN_RISE}}, runtime::Easing::quadOut, 0, [this, weak, to, arrived] {
                    auto n = weak.lock();
                    if (!n) return;
                    rt().tween(n, COIN_FLIGHT_SECONDS,
                               {{{"x", to.x}, {"y", to.y}, {"alpha", 0.5}},
                                runtime::Easing::expoIn,
                                0,
                                [this, weak, arrived] {
                                    finish(weak.lock());
                                    if (arrived) arrived();
                                }});
                }});
}

// Times three tweens on one node: it grows from 0.4 to 1.3 in 0.15 s, then flies for 0.7 s. From
// 0.5 s on it shrinks to 0.9, which ends at 0.85 s, together with the flight.
void PlayEffects::showDiamond(runtime::Point from, runtime::Point to, std::function<void()> arrived) {
    auto node = add("screens.game.DiamondFly", "diamond", MAX_DIAMONDS);
    if (!node) return;
    node->setPosition(from.x, from.y);
    node->setScale(0.4);
    std::weak_ptr<runtime::DisplayObject> weak = node;
    rt().tween(node, 0.15, {{{"scaleX", 1.3}, {"scaleY", 1.3}}, runtime::Easing::quadOut});
    rt().tween(node, DIAMOND_FLIGHT_SECONDS,
               {{{"x", to.x}, {"y", to.y}}, runtime::Easing::expoIn, 0.15, [this, weak, arrived] {
                    finish(weak.lock());
                    if (arrived) arrived();
                }});
    rt().tween(
        node, DIAMOND_FLIGHT_SECONDS * 0.5,
        {{{"scaleX", 0.9}, {"scaleY", 0.9}}, runtime::Easing::quadOut, 0.15 + DIAMOND_FLIGHT_SECONDS * 0.5});
}

// The chips are children of one container and move relative to it. Only the container fades and is
// finished, which takes all its chips away at once.
void PlayEffects::burst(runtime::Point at, const std::vector<std::uint32_t>& colours) {
    auto node = add("screens.game.Chips", "chips", MAX_CHIP_BURSTS);
    auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(node);
    if (!container) return;
    node->setPosition(at.x, at.y);
    // The fallback colour also keeps the palette from being empty, which the modulo in the loop
    // needs.
    std::vector<std::uint32_t> palette = colours.empty() ? std::vector<std::uint32_t>{0x8a6a52} : colours;
    for (int i = 0; i < CHIPS_PER_BURST; ++i) {
        // A chip: the rock's colour in a dark edge, as the art is outlined; two quads, cheap to fill.
        auto chip = std::make_shared<runtime::Shape>();
        double size = 6 + runtime::lookRandom() * 6;
        // With three colours the eight chips take entries 0, 1, 2, 0, 1, 2, 0, 1.
        std::uint32_t colour = palette[std::size_t(i) % palette.size()];
        auto& g = chip->graphics();
        g.beginFill(darker(colour, 0.35));
        g.drawRect(-size / 2 - 1, -size / 2 - 1, size + 2, size * 0.8 + 2);
        g.beginFill(colour);
        g.drawRect(-size / 2, -size / 2, size, size * 0.8);
        g.endFill();
        container->addChild(chip);
        // Each chip has its own 45-degree sector and varies within the first part of it, so a
        // burst spreads all round. Chip 2 with a random value of 0.5 flies at 360 * 2.3 / 8, or
        // 103.5 degrees.
        double angle = 2 * std::numbers::pi * (i + runtime::lookRandom() * 0.6) / CHIPS_PER_BURST;
        double reach = CHIP_REACH * (0.6 + runtime::lookRandom() * 0.5);
        rt().tween(chip, CHIP_SECONDS,
                   {{{"x", std::cos(angle) * reach},
                     {"y", std::sin(angle) * reach * 0.8 + 18},
                     {"rotation", (runtime::lookRandom() - 0.5) * 540}},
                    runtime::Easing::quadOut});
    }
    std::weak_ptr<runtime::DisplayObject> weak = node;
    // The burst stays opaque for 0.18 s and fades for 0.27 s, which adds up to the 0.45 s the
    // chips fly.
    rt().tween(node, CHIP_SECONDS * 0.6,
               {{{"alpha", 0.0}}, runtime::Easing::linear, CHIP_SECONDS * 0.4, [this, weak] {
                    finish(weak.lock());
                }});
}

// The flash grows for 0.2 s and then fades for 0.3 s. Its class may be missing without stopping
// the sparks.
void PlayEffects::forge(runtime::Point at) {
    if (auto flash = add("screens.game.ForgeFlash", "flash", 1)) {
        flash->setPosition(at.x, at.y);
        flash->setScale(0.3);
        std::weak_ptr<runtime::DisplayObject> weak = flash;
        rt().tween(flash, FLASH_SECONDS * 0.4,
                   {{{"scaleX", 1.3}, {"scaleY", 1.3}}, runtime::Easing::expoOut});
        rt().tween(flash, FLASH_SECONDS * 0.6,
                   {{{"alpha", 0.0}}, runtime::Easing::linear, FLASH_SECONDS * 0.4, [this, weak] {
                        finish(weak.lock());
                    }});
    }
    for (int i = 0; i < SPARKS; ++i) {
        // The limit equals the number of sparks in one call, so a second forge soon after the
        // first replaces the old sparks one by one.
        auto spark = add("screens.game.Spark", "spark", SPARKS);
        if (!spark) return;
        spark->setPosition(at.x, at.y);
        // Sparks are direct children of the layer, so their targets include `at`, unlike those of
        // the chips.
        double angle = 2 * std::numbers::pi * (i + runtime::lookRandom() * 0.5) / SPARKS;
        double reach = SPARK_REACH * (0.7 + runtime::lookRandom() * 0.6);
        std::weak_ptr<runtime::DisplayObject> weak = spark;
        rt().tween(
            spark, SPARK_SECONDS,
            {{{"x", at.x + std::cos(angle) * reach}, {"y", at.y + std::sin(angle) * reach}, {"alpha", 0.0}},
             runtime::Easing::quadOut,
             0,
             [this, weak] { finish(weak.lock()); }});
    }
}

void PlayEffects::smoke(runtime::Point at) {
    for (int i = 0; i < SMOKE_PUFFS; ++i) {
        auto puff = add("screens.game.Smoke", "smoke", SMOKE_PUFFS);
        if (!puff) return;
        // The puffs start at -26, 0 and 26 units from the middle, rise 40, 46 and 52 units, and
        // set off 0.06 s apart.
        puff->setPosition(at.x + (i - 1) * 26, at.y);
        puff->setScale(0.5);
        std::weak_ptr<runtime::DisplayObject> weak = puff;
        rt().tween(puff, SMOKE_SECONDS,
                   {{{"y", at.y - 40 - i * 6}, {"scaleX", 1.2}, {"scaleY", 1.2}, {"alpha", 0.0}},
                    runtime::Easing::quadOut,
                    i * 0.06,
                    [this, weak] { finish(weak.lock()); }});
    }
}

// Works from the given resting scale and not the current one, so quick repeats do not add up: at
// scale 2 the node always starts at 2.12 by 1.88. Other tweens running on the node are stopped
// too.
void PlayEffects::squash(runtime::DisplayObject& node, double scale) {
    auto target = node.shared();
    rt().killTweensOf(target.get());
    node.setScaleX(scale * (1 + SQUASH));
    node.setScaleY(scale * (1 - SQUASH));
    rt().tween(target, SQUASH_SECONDS, {{{"scaleX", scale}, {"scaleY", scale}}, runtime::Easing::quadOut});
}

void PlayEffects::popIn(runtime::DisplayObject& node, double scale, double fromFactor, double seconds) {
    auto target = node.shared();
    rt().killTweensOf(target.get());
    node.setScale(scale * fromFactor);
    rt().tween(target, seconds, {{{"scaleX", scale}, {"scaleY", scale}}, runtime::Easing::expoOut});
}

void PlayEffects::pulse(runtime::DisplayObject& node, double restY) {
    auto target = node.shared();
    rt().killTweensOf(target.get());
    // Dividing by the current scale gives the height at scale 1 even while an earlier swell is
    // settling, and the tiny floor avoids a division by zero. A height of 50 starts the node 3
    // units above restY.
    double h = node.height() / std::max(1e-9, node.scaleY());
    node.setScale(1 + PULSE);
    // Swelling about its middle line, so the text neither drops nor climbs.
    node.setY(restY - h * PULSE / 2);
    rt().tween(target, PULSE_SECONDS,
               {{{"scaleX", 1.0}, {"scaleY", 1.0}, {"y", restY}}, runtime::Easing::quadOut});
}

std::vector<std::uint32_t> PlayEffects::coloursOf(runtime::DisplayObject& picture) {
    runtime::Bitmap* bitmap = firstBitmap(picture);
    if (!bitmap || !bitmap->bitmapData()) return {};
    auto image = bitmap->bitmapData();
    int w = image->width(), h = image->height();
    if (w <= 0 || h <= 0) return {};
    // Colours on a coarse grid, grouped by their top bits, the outlines and shadows left out.
    std::map<std::uint32_t, std::pair<int, std::uint32_t>> groups;
    // The points lie at 1/12 to 11/12 of each side, 121 in all, which leaves out the border. At a
    // width of 240 the columns are 20, 40 and so on up to 220.
    for (int gy = 1; gy < 12; ++gy)
        for (int gx = 1; gx < 12; ++gx) {
            std::uint32_t p = image->pixel(gx * w / 12, gy * h / 12);
            // The low byte is the alpha, so transparent pixels and soft edges are skipped.
            if ((p & 0xFF) < 250) continue;
            std::uint32_t rgb = p >> 8;
            int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
            // Outlines and deep shadow make no chip: only the lit faces.
            if (r + g + b < 200) continue;
            // The mask keeps the top three bits of each channel, so 0x8a6a52 and 0x957045 share
            // the group 0x806040. The group stands for the first real colour found in it, not for
            // the masked value.
            auto& group = groups[rgb & 0xE0E0E0];
            if (group.first++ == 0) group.second = rgb;
        }
    std::vector<std::pair<int, std::uint32_t>> ranked;
    for (auto& [key, group] : groups) ranked.push_back(group);
    std::sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<std::uint32_t> out;
    for (auto& [n, rgb] : ranked) {
        out.push_back(rgb);
        if (out.size() == 3) break;
    }
    return out;
}

int PlayEffects::count(const std::string& kindName) const {
    int n = 0;
    for (auto& child : children())
        if (kindName.empty() || child->name() == kindName) ++n;
    return n;
}

// Each finish detaches the last child, so the loop ends. The two lists are emptied afterwards
// because finish adds to spares_ on the way.
void PlayEffects::clear() {
    while (numChildren() > 0) finish(getChildAt(numChildren() - 1));
    spares_.clear();
    linkages_.clear();
}

}  // namespace screens::game
