#pragma once
// One game played on the game's own rule code, without a window, a stage or a screen: a game session of
// its own with the rock, the pickaxe, the upgrades and the state of the rules; this class only makes the
// calls a player's taps would make and hears what the rules announce.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "rules/Upgrades.h"

namespace rules {
class Rock;
}

namespace balance {

// Where a session's documents folder belongs: in memory when the machine has a folder there (/dev/shm),
// so that a better pickaxe's save, written and flushed as the game does it, costs no disk; else the
// temporary folder.
std::filesystem::path scratchRoot();

// What the one random source is spent on. `Rules`: the rules' draws alone. `AsShown`: also the draws the
// shown game makes around them (a sound file per play, the hit animation's angle, a log message per craft,
// the record of every save), so that a seed gives the same game as `delvora --seed` with the same input.
enum class Draws { Rules, AsShown };

struct SessionOptions {
    std::string appDir;    // holds data/; the build's source folder when empty
    std::string dataDir;   // the documents folder, where a better pickaxe's save goes; required
    std::string deviceId;  // empty: this machine's, as the game derives it
    std::uint64_t seed = 1;
    Draws draws = Draws::AsShown;
    // The enciphered text of a save file to start from (with this device id's key); empty: a new game.
    std::string saveText;
};

// An alert the player has to dismiss before playing on; the shown game puts it over the game screen.
enum class Alert { None, NoDiamonds, UpgradeHint, Trophy };

struct CraftResult {
    bool free = false;
    bool better = false;
    double oldPower = 0;
    double newPower = 0;
    std::string element;  // of the pickaxe after the craft: "" or a perfect forge's
};

class Session {
  public:
    explicit Session(const SessionOptions& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // --- what the player does ---
    // One tap on the rock (two hits).
    void tap();
    // The game screen's once-a-second automatic hit.
    void autoHit();
    // One press of the craft button; the caller checks that a diamond is there.
    CraftResult craft();
    // One press of an upgrade row's buy button; false when the rules refused it.
    bool buy(const std::string& id);
    // One press of Next (+1) or Prev (-1).
    void step(int direction);
    // The reward of one watched video: 3 diamonds.
    void videoReward();
    // A button that does nothing to the rules (opening or closing a panel, an alert's OK): its sound.
    void pressButton();
    // The start-up's 45 s save timer. Its file changes nothing in play, so only its draw is made.
    void timedSave();
    // The start-up's one-second timer: a second played, and every ten minutes of them a save kept as a
    // backup (of which, again, only the save's draw is made). `seconds` of play come before time 0.
    void playSecond();
    void playedBefore(double seconds);

    // The alert the last action put up, once; None when there is none.
    Alert takeAlert();

    // --- what the player sees ---
    int level() const;     // the rock being mined, 0-based
    int maxLevel() const;  // the highest rock unlocked, 0-based; the number of rocks cleared
    int rocks() const;     // rocks in the catalogue
    double coins() const;
    double diamonds() const;
    double power() const;
    double hitpoints() const;
    double taps() const;
    double upgradeLevel(const std::string& id) const;
    rules::UpgradePrice price(const std::string& id) const;
    bool canBuy(const std::string& id) const;
    bool atMaximum(const std::string& id) const;

    // Rule values for any rock, 0-based.
    static double difficultyAt(int index);
    static double maxHitpointsAt(int index);
    static double moneyAt(int index);
    double tapDamageAt(int index) const;
    double autoDamageAt(int index) const;
    // The catalogue's diamond luck of a rock.
    double luckAt(int index) const;
    // What a craft draws from ([lo, hi), before a perfect forge) at these stored levels of the
    // blacksmith and quality upgrades, and an upgrade's price at a stored level: the rules asked with
    // those levels, the player's own put back after.
    std::pair<double, double> craftBoundsAt(double blacksmith, double quality) const;
    // What the next craft draws from at the player's own levels.
    std::pair<double, double> craftBounds() const;
    rules::UpgradePrice priceAt(const std::string& id, double storedLevel) const;
    // The multiplier of the strongest element of a perfect forge.
    double bestElementMultiplier() const;

    // Totals since the start of the session.
    double diamondsFound() const { return diamondsFound_; }
    double rocksDestroyed() const { return rocksDestroyed_; }

    // The state as the driver's dump shows it: {"game": {...}, "pickaxe": {...}, "rock": {...}}.
    nlohmann::json state() const;
    // Saves the game as the game does and returns the save file's text (enciphered with the device key).
    std::string saveText() const;

  private:
    void refreshRock();
    void draw() const;

    struct World;
    std::unique_ptr<World> world_;
    std::shared_ptr<rules::Rock> rock_;
    Draws draws_;
    Alert alert_ = Alert::None;
    double diamondsFound_ = 0;
    double lastBackupAt_ = 0;
    double rocksDestroyed_ = 0;
};

}  // namespace balance
