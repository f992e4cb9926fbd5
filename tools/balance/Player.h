#pragma once
// The player: plays a strategy on a session over virtual time, as the shown game would be played: taps
// at the strategy's pace, the once-a-second automatic hit, trips to the upgrade panel, the craft button,
// alerts dismissed, videos watched. It records the game's state over time (a CSV), what the run reached
// (a summary with the walls), and on request the same input as a driver script for the headless game.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Session.h"
#include "Strategy.h"

namespace balance {

// How long the player's hand is busy, in virtual milliseconds: what the panels' motions and a person's
// reaction take in the shown game.
struct Timing {
    std::int64_t panelIn = 500;      // from the Upgrade button to the first buy (the panel slides in)
    std::int64_t buyGap = 150;       // between two buys, and from the last one to Close
    std::int64_t panelOut = 400;     // from Close to the next tap on the rock (the panel slides out)
    std::int64_t alertReact = 1000;  // from an alert's showing to its OK
    std::int64_t videoLength = 30000;
};

struct PlayOptions {
    double maxSeconds = 100 * 86400.0;
    // The first automatic hit and the first timed save after the start, in milliseconds: where the game
    // screen's 1 s timer and the start-up's 45 s timer stand when the session starts. The defaults are
    // those of a new game at the seed line of the driver script the player writes (3 s after start-up).
    std::int64_t autoPhase = 1000;
    std::int64_t savePhase = 42000;
    Timing timing;
    // A sample row at least this often, and at least every 5 % of the time played so far.
    double sampleSeconds = 10;
    // Whether the run started from a new game (its welcome alert is dismissed before the script's seed).
    bool newGame = true;
};

// One stretch between two rocks reached, as the wall report sees it.
struct Stretch {
    int rock = 0;      // the rock reached at its end (1-based)
    double start = 0;  // seconds
    double end = 0;    // seconds; the end of the run when the rock was never reached
    bool ended = false;
    double damageZero = 0;  // seconds in which the rock to clear took no damage
    double noDiamond = 0;   // seconds with no diamond
    double noUpgrade = 0;   // seconds with no affordable upgrade
    // Of those: the cheapest upgrade's coins were not there yet / its coins were, its diamonds not.
    double shortOfCoins = 0, shortOfDiamonds = 0;
    int crafts = 0, betterCrafts = 0, buys = 0, videos = 0;
    double diamondsIn = 0;
    double powerStart = 0, powerEnd = 0;
    double blacksmithStart = 0, blacksmithEnd = 0;  // stored levels
    double difficulty = 0;                          // of the rock to clear
    double hitpoints = 0;
    // The event that made the rock to clear take damage again, when it took none for a while.
    std::string unblockedBy;
};

struct RunResult {
    std::string strategy;
    std::uint64_t seed = 0;
    double seconds = 0;
    int rocksCleared = 0;
    // Seconds at which each rock (1-based) was reached; rocks reached at the start have 0.
    std::map<int, double> reached;
    std::vector<Stretch> stretches;
    // `taps` is the game's own counter, which counts both hits of a tap.
    double taps = 0, crafts = 0, betterCrafts = 0, buys = 0, videos = 0;
    double diamondsFound = 0, diamondsIn = 0, diamondsOut = 0, coinsEarned = 0;
    nlohmann::json finalState;

    // Stretches longer than 10 times the one before, and a stretch that never ended.
    std::vector<const Stretch*> walls() const;
    // Seconds to clear rock L (1-based): the moment rock L + 1 was reached, or all rocks were cleared.
    std::optional<double> clearedAt(int rock) const;
    nlohmann::json summary() const;
};

class Player {
  public:
    Player(Session& session, const Strategy& strategy, PlayOptions options);
    // Where the CSV rows go (the header first); none: no CSV.
    void setCsv(std::ostream* csv) { csv_ = csv; }
    // Where the driver script goes; none: no script. Throws std::invalid_argument for a strategy whose
    // input the driver cannot give (a video).
    void setScript(std::ostream* script, std::uint64_t seed);
    RunResult run();

  private:
    // HintOK: the upgrade hint's OK, whose answer (opening the panel) plays a button sound of its own.
    enum class StepKind { AlertOK, HintOK, Buy, PanelClose, VideoReward };
    struct Step {
        std::int64_t time;
        StepKind kind;
    };

    void act(std::int64_t t);
    void doStep(const Step& step, std::int64_t t);
    void afterAction(std::int64_t t);
    void scheduleAlert(Alert alert, std::int64_t t);
    void refreshMarket();
    void refreshRockChoice();
    // The damage the strategy relies on (a tap's, or the automatic hit's) against a rock.
    double frontierDamage(int index) const;
    void account(std::int64_t t);
    void row(std::int64_t t, const char* event, const std::string& detail);
    void command(std::int64_t t, const std::string& line);
    void noteReached(std::int64_t t);
    void openStretch(double seconds);
    void closeStretch();

    Session& session_;
    const Strategy& strategy_;
    PlayOptions options_;
    std::ostream* csv_ = nullptr;
    std::ostream* script_ = nullptr;
    std::int64_t scriptTime_ = 0;

    Market market_;
    bool marketStale_ = true;
    int rockChoice_ = 0;
    double choicePower_ = -1;
    int choiceMax_ = -1;
    double choiceAuto_ = -1;

    std::vector<Step> steps_;  // in time order; the player's hand is busy while any is left
    std::int64_t freeAt_ = 0;
    std::int64_t nextVideo_ = 0;
    bool panelOpen_ = false;

    RunResult result_;
    Stretch current_;
    std::int64_t accounted_ = 0;
    double nextSample_ = 0;
    double lastCoins_ = 0;
    double lastDiamonds_ = 0;
    double diamondsToCrafts_ = 0, diamondsToUpgrades_ = 0;
    int lastMax_ = 0;
};

}  // namespace balance
