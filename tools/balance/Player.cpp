/*
 * Simulates one player on a Session in millisecond steps and collects what happened in a
 * RunResult. The loop in run picks the earliest due event: a timer of the game, a queued Step of
 * the player, or a free moment in which act asks the Strategy what to do. Alerts, panels and
 * videos take time, so they go into steps_ and doStep carries them out later, while freeAt_ holds
 * back new actions. Actions that can change balances or progress pass through afterAction, which
 * feeds the totals and the current Stretch. The same actions can be written as a driver script and
 * as CSV rows, and walls and summary evaluate the finished result.
 */
#include "Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <tuple>

#include "rules/UpgradeTable.h"

namespace balance {

namespace {

// Simulated milliseconds between two firings of a timer. The loop in run adds one period to the
// due time at each firing, so the phase a timer starts with holds for the whole run.
constexpr std::int64_t SAVE_PERIOD_MS = 45000;
constexpr std::int64_t PLAY_PERIOD_MS = 1000;
constexpr std::int64_t AUTO_PERIOD_MS = 1000;

// The upgrade panel's row of an upgrade, by the child name the driver taps.
std::string rowOf(const char* id) {
    // An id missing from the upgrade table is a programming error and throws, rather than putting
    // a tap on a nonexistent row into the script.
    if (const rules::UpgradeKind* kind = rules::upgradeKind(id)) return kind->panelRow;
    throw std::logic_error(std::string("no upgrade row for ") + id);
}

// Whole values below 1e15 print in full, so 12345678 stays 12345678 and does not become
// 1.23457e+07. Everything else gets six significant digits, and a value that is not finite prints
// as inf or nan.
std::string number(double v) {
    char buf[64];
    if (std::isfinite(v) && std::fabs(v) < 1e15 && v == std::floor(v))
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace

Player::Player(Session& session, const Strategy& strategy, PlayOptions options)
    : session_(session), strategy_(strategy), options_(options) {
    // The first video is due one full interval into the run: 2.5 minutes gives 150000 ms. Without
    // videos no due time is set here, and act takes a nextVideo_ of 0 to mean there are none.
    if (strategy_.videoMinutes() > 0)
        nextVideo_ = static_cast<std::int64_t>(strategy_.videoMinutes() * 60000);
}

// Must be called before run, since the header written here puts the seed line at time 0 of the
// run. A null stream switches script output off.
void Player::setScript(std::ostream* script, std::uint64_t seed) {
    // Checked before script_ is stored, so a refused call leaves the earlier setting in place.
    if (script && strategy_.videoMinutes() > 0)
        throw std::invalid_argument("a strategy that watches videos cannot be written as a driver script");
    script_ = script;
    if (!script_) return;
    *script_ << "# The input of `delvora_balance --strategy " << strategy_.name() << " --seed " << seed
             << "`, for delvora --headless --script.\n"
             << "# Time 0 of the balance run is the seed line; every wait below is in milliseconds.\n"
             << "wait 2000\n";
    // A new game opens with the welcome alert over the rock.
    if (options_.newGame) *script_ << "tap priority:buttonOK\n";
    *script_ << "wait 1000\nseed " << seed << "\n";
}

// Writes one driver line, preceded by the wait that separates it from the line before. With the
// last command at 1000 and this one at 1500 it writes wait 500 first; two commands at the same
// time get no wait between them.
void Player::command(std::int64_t t, const std::string& line) {
    if (!script_) return;
    if (t > scriptTime_) *script_ << "wait " << (t - scriptTime_) << "\n";
    // The script's clock must not run backwards, or the next wait would count the same time twice.
    scriptTime_ = std::max(scriptTime_, t);
    *script_ << line << "\n";
}

// Brings market_ up to date in two parts. Prices, maximum flags and craft bounds are read again
// only after a purchase has set marketStale_, while the enabled flags are worked out on each call
// because the balances change all the time. Code that changes an upgrade level by another route
// must set marketStale_ too.
void Player::refreshMarket() {
    if (marketStale_) {
        for (std::size_t i = 0; i < UPGRADES.size(); ++i) {
            market_.prices[i] = session_.price(UPGRADES[i]);
            market_.atMaximum[i] = session_.atMaximum(UPGRADES[i]);
        }
        // The craft bounds share the stale flag with the prices, so they too are renewed only
        // after a purchase.
        std::tie(market_.craftLow, market_.craftHigh) = session_.craftBounds();
        marketStale_ = false;
    }
    // The buy button's test: both balances cover the price (a price that is not a number never does).
    double coins = session_.coins(), diamonds = session_.diamonds();
    for (std::size_t i = 0; i < UPGRADES.size(); ++i)
        market_.enabled[i] = !market_.atMaximum[i] && coins >= market_.prices[i].coins &&
                             diamonds >= market_.prices[i].diamonds;
}

// Damage by the player's main means of mining: taps for one who taps, the automatic hit for one
// who never does. The argument is a rock index counted from 0.
double Player::frontierDamage(int frontier) const {
    return strategy_.tapsPerSecond() > 0 ? session_.tapDamageAt(frontier) : session_.autoDamageAt(frontier);
}

// Asks the strategy for a rock only when the power, the highest level or the click_damage level
// has changed since the last answer. A strategy whose choice depends on anything else would keep
// getting its old answer from here.
void Player::refreshRockChoice() {
    double autoFactor = session_.upgradeLevel("click_damage");
    if (session_.power() == choicePower_ && session_.maxLevel() == choiceMax_ && autoFactor == choiceAuto_)
        return;
    choicePower_ = session_.power();
    choiceMax_ = session_.maxLevel();
    choiceAuto_ = autoFactor;
    rockChoice_ = strategy_.rockToMine(session_);
}

// Puts the taps that dismiss an alert in front of the queue and moves the waiting steps back if
// they would come too early. With alertReact 500, panelIn 300 and buyGap 200, a no-diamonds alert
// at 10000 gets its OK at 10500 and the panel close at 10800, so done is 11000. A Buy waiting for
// 10400 then moves by 600 to 11000.
void Player::scheduleAlert(Alert alert, std::int64_t t) {
    std::int64_t ok = t + options_.timing.alertReact;
    std::vector<Step> alertSteps = {{ok, alert == Alert::UpgradeHint ? StepKind::HintOK : StepKind::AlertOK}};
    // The no-diamonds alert opens the free-stuff panel and the upgrade hint the upgrade panel: closed again.
    if (alert == Alert::NoDiamonds || alert == Alert::UpgradeHint)
        alertSteps.push_back({ok + options_.timing.panelIn, StepKind::PanelClose});
    std::int64_t done = alertSteps.back().time + options_.timing.buyGap;
    // A trip to the panel that was under way goes on once the alert is gone.
    if (!steps_.empty() && steps_.front().time < done) {
        std::int64_t shift = done - steps_.front().time;
        // One shift for the whole queue keeps the gaps between the steps and their order, on which
        // run relies when it takes the front one.
        for (auto& s : steps_) s.time += shift;
    }
    steps_.insert(steps_.begin(), alertSteps.begin(), alertSteps.end());
    // The player stays busy until the last step in the queue is over and its panel has slid out.
    freeAt_ = std::max(freeAt_, steps_.back().time + options_.timing.panelOut);
}

// Compares the session with the values remembered from the last call, so it has to follow each
// action that may change coins, diamonds or the highest level. Income is the rise between two
// calls and spending the fall.
void Player::afterAction(std::int64_t t) {
    Alert alert = session_.takeAlert();
    if (alert != Alert::None) scheduleAlert(alert, t);
    // This comes before the diamonds are counted, so diamonds gained by the very action that
    // clears a rock belong to the new stretch, not to the one just closed.
    if (session_.maxLevel() != lastMax_) noteReached(t);
    double coins = session_.coins();
    if (coins > lastCoins_) result_.coinsEarned += coins - lastCoins_;
    lastCoins_ = coins;
    // Diamonds come in from rocks and videos and go out to crafts and upgrades, one action at a time.
    double diamonds = session_.diamonds();
    if (diamonds > lastDiamonds_) {
        result_.diamondsIn += diamonds - lastDiamonds_;
        current_.diamondsIn += diamonds - lastDiamonds_;
    }
    if (diamonds < lastDiamonds_) result_.diamondsOut += lastDiamonds_ - diamonds;
    lastDiamonds_ = diamonds;
}

// Does at most one thing per moment, in a fixed order: start a video, move one rock, open the
// upgrade panel, craft, tap. It is entered only with an empty queue, which is why the steps can
// simply be appended.
void Player::act(std::int64_t t) {
    const Timing& timing = options_.timing;
    if (nextVideo_ > 0 && t >= nextVideo_) {
        // The next interval counts from the actual start of this video, so a late start delays the
        // following ones instead of bunching them up.
        nextVideo_ = t + static_cast<std::int64_t>(strategy_.videoMinutes() * 60000);
        steps_.push_back({t + timing.videoLength, StepKind::VideoReward});
        freeAt_ = t + timing.videoLength;
        return;
    }
    refreshRockChoice();
    if (rockChoice_ != session_.level()) {
        // Moves a single rock per moment, as each press of the arrow does. Going from level 4 to 7
        // takes three moments, and nothing is mined by tapping until the chosen rock is reached.
        int direction = rockChoice_ > session_.level() ? 1 : -1;
        session_.step(direction);
        command(t, direction > 0 ? "tap screens:buttonNext" : "tap screens:buttonPrev");
        afterAction(t);
        return;
    }
    // An upgrade lasts, a craft may fail: a player who does both buys first and crafts with what is left.
    refreshMarket();
    if (strategy_.upgradeToBuy(session_, market_) >= 0) {
        session_.pressButton();
        command(t, "tap screens:buttonUpgrade");
        panelOpen_ = true;
        // The purchase itself waits until the panel has slid in; doStep then asks the strategy
        // again instead of keeping the choice made here.
        steps_.push_back({t + timing.panelIn, StepKind::Buy});
        freeAt_ = t + timing.panelIn;
        return;
    }
    if (session_.diamonds() >= 1 && strategy_.wantsCraft(session_, market_)) {
        // The cost is taken from the balance before and after the craft, so a craft that leaves
        // the diamonds alone adds nothing to the total.
        double before = session_.diamonds();
        CraftResult craft = session_.craft();
        command(t, "tap screens:craftMovie/button");
        diamondsToCrafts_ += before - session_.diamonds();
        afterAction(t);
        result_.crafts += 1;
        current_.crafts += 1;
        if (craft.better) {
            result_.betterCrafts += 1;
            current_.betterCrafts += 1;
            // Once all rocks are cleared maxLevel equals rocks, which is one past the last valid
            // index, hence the cap.
            int frontier = std::min(session_.maxLevel(), session_.rocks() - 1);
            // Only the first craft that brings damage back to the frontier is credited. The
            // stretch must have had time without damage, as account counted it, and no earlier
            // craft may hold the credit.
            bool stuck = current_.unblockedBy.empty() && current_.damageZero > 0;
            if (stuck && frontierDamage(frontier) > 0)
                current_.unblockedBy = "craft " + number(craft.oldPower) + " -> " + number(craft.newPower) +
                                       (craft.element.empty() ? "" : " (" + craft.element + ")");
        }
        row(t, "craft",
            number(craft.oldPower) + " -> " + number(craft.newPower) + (craft.better ? "" : " (kept)") +
                (craft.free ? " free" : ""));
        return;
    }
    if (strategy_.tapsPerSecond() > 0) {
        session_.tap();
        command(t, "tap screens:gameContent");
        afterAction(t);
    }
}

// Carries out a step that run has already removed from the queue, and may put a following step in
// front.
void Player::doStep(const Step& step, std::int64_t t) {
    const Timing& timing = options_.timing;
    switch (step.kind) {
        // The hint's OK counts as two button presses in the session but is a single tap in the
        // script.
        case StepKind::HintOK:
            session_.pressButton();
            [[fallthrough]];
        case StepKind::AlertOK:
            session_.pressButton();
            command(t, "tap priority:buttonOK");
            freeAt_ = std::max(freeAt_, t + timing.panelOut);
            break;
        case StepKind::Buy: {
            // The rows as the panel last tested them (at its opening, then after every tap): coins only
            // grow in between, so a row enabled then is still affordable.
            int choice = strategy_.upgradeToBuy(session_, market_);
            if (choice >= 0) {
                const char* id = UPGRADES[choice];
                double before = session_.diamonds();
                // Only a successful purchase counts, makes the prices stale and writes a row.
                bool bought = session_.buy(id);
                command(t, "tap popups:" + rowOf(id) + "/buttonAdd");
                diamondsToUpgrades_ += before - session_.diamonds();
                afterAction(t);
                if (bought) {
                    result_.buys += 1;
                    current_.buys += 1;
                    marketStale_ = true;
                    // Levels are stored from 0 and shown from 1, so the first blacksmith purchase
                    // appears as blacksmith 2.
                    row(t, "buy", std::string(id) + " " + number(session_.upgradeLevel(id) + 1));
                }
                // The decision about another purchase needs the new prices. The row above
                // refreshes them as well, but only when a CSV is being written.
                refreshMarket();
            }
            bool more = choice >= 0 && strategy_.upgradeToBuy(session_, market_) >= 0;
            // The panel stays open as long as the strategy finds something to buy and is closed
            // after that. A Buy that finds nothing on arrival also ends in a close.
            steps_.insert(steps_.begin(), {t + timing.buyGap, more ? StepKind::Buy : StepKind::PanelClose});
            freeAt_ = std::max(freeAt_, t + timing.buyGap);
            break;
        }
        // Serves both the panel opened for a purchase and the one an alert opened.
        case StepKind::PanelClose:
            session_.pressButton();
            command(t, "tap popups:buttonClose");
            panelOpen_ = false;
            freeAt_ = std::max(freeAt_, t + timing.panelOut);
            break;
        case StepKind::VideoReward:
            session_.videoReward();
            result_.videos += 1;
            current_.videos += 1;
            afterAction(t);
            row(t, "video", "+3 diamonds");
            break;
    }
}

// Time spent lacking something, per stretch, counted once a second.
void Player::account(std::int64_t t) {
    // The state found now stands for the whole time since the last call. That is one second,
    // except at the first call, where it is the phase of the automatic hit.
    double seconds = (t - accounted_) / 1000.0;
    accounted_ = t;
    if (session_.maxLevel() < session_.rocks()) {
        int frontier = session_.maxLevel();
        if (frontierDamage(frontier) <= 0) current_.damageZero += seconds;
    }
    if (session_.diamonds() < 1) current_.noDiamond += seconds;
    refreshMarket();
    if (market_.cheapestEnabled() < 0) {
        current_.noUpgrade += seconds;
        // With nothing affordable, the shortage is charged to the cheapest upgrade: to coins if
        // they fall short, otherwise to diamonds. An upgrade lacking both therefore counts as
        // short of coins only.
        int next = market_.cheapest();
        if (next >= 0 && session_.coins() < market_.prices[next].coins)
            current_.shortOfCoins += seconds;
        else if (next >= 0)
            current_.shortOfDiamonds += seconds;
    }
    if (t / 1000.0 >= nextSample_) {
        row(t, "sample", "");
        // Samples start at a fixed distance and then spread out by 5 percent, which keeps long
        // runs small. With sampleSeconds 60 the fixed step holds up to 1200 s; at 10000 s the next
        // sample comes at 10500 s.
        nextSample_ = std::max(t / 1000.0 + options_.sampleSeconds, t / 1000.0 * 1.05);
    }
}

// Closes one stretch for each newly cleared rock. If maxLevel goes from 4 to 5, rock 6 is reached
// and reached[6] gets the time. If two rocks fall at once, the second stretch has length 0.
void Player::noteReached(std::int64_t t) {
    double seconds = t / 1000.0;
    for (int cleared = lastMax_ + 1; cleared <= session_.maxLevel(); ++cleared) {
        current_.end = seconds;
        current_.ended = true;
        current_.rock = cleared + 1;
        closeStretch();
        result_.stretches.push_back(current_);
        result_.reached[cleared + 1] = seconds;
        openStretch(seconds);
    }
    lastMax_ = session_.maxLevel();
    row(t, "rock", std::to_string(std::min(lastMax_ + 1, session_.rocks())));
}

void Player::openStretch(double seconds) {
    // Starting from an empty Stretch resets all its counters, so the finished one must have been
    // stored before this.
    current_ = Stretch{};
    current_.start = seconds;
    current_.powerStart = session_.power();
    current_.blacksmithStart = session_.upgradeLevel("blacksmith");
    int frontier = std::min(session_.maxLevel(), session_.rocks() - 1);
    current_.difficulty = Session::difficultyAt(frontier);
    current_.hitpoints = Session::maxHitpointsAt(frontier);
}

void Player::closeStretch() {
    current_.powerEnd = session_.power();
    current_.blacksmithEnd = session_.upgradeLevel("blacksmith");
}

// Writes one CSV line of the state after the event. Rock indexes count from 0 inside and from 1 in
// the file.
void Player::row(std::int64_t t, const char* event, const std::string& detail) {
    if (!csv_) return;
    int rock = session_.level();
    int frontier = std::min(session_.maxLevel(), session_.rocks() - 1);
    double tapDamage = session_.tapDamageAt(rock);
    double autoDamage = session_.autoDamageAt(rock);
    // One tap of the player hits twice, and the automatic hit comes once a second, so its damage
    // is already a rate.
    double perSecond = 2 * tapDamage * strategy_.tapsPerSecond() + autoDamage;
    // Damage per second over hitpoints gives rocks per second, and a destroyed rock pays twice its
    // coin value. With 50 damage per second on a rock of 200 hitpoints worth 10, that is 0.25 * 20
    // = 5 coins per second.
    double coinsPerSecond = perSecond / Session::maxHitpointsAt(rock) * 2 * Session::moneyAt(rock);
    refreshMarket();
    int next = market_.cheapest();
    std::pair<double, double> bounds{market_.craftLow, market_.craftHigh};
    *csv_ << number(t / 1000.0) << ',' << event << ',' << detail << ',' << rock + 1 << ',' << frontier + 1
          << ',' << session_.maxLevel() << ',' << number(session_.coins()) << ','
          << number(session_.diamonds()) << ',' << number(session_.power()) << ',' << number(tapDamage) << ','
          << number(autoDamage) << ',' << number(perSecond) << ',' << number(coinsPerSecond) << ','
          << (next >= 0 ? number(market_.prices[next].coins) : "") << ',' << (next >= 0 ? UPGRADES[next] : "")
          << ',' << number(Session::difficultyAt(frontier)) << ',' << number(session_.tapDamageAt(frontier))
          << ',' << number(result_.diamondsIn) << ',' << number(result_.diamondsOut) << ','
          << number(result_.crafts) << ',' << number(session_.taps()) << ',' << number(bounds.first) << ','
          << number(bounds.second) << ',' << number(session_.diamondsFound()) << ','
          << number(3 * result_.videos) << ',' << number(diamondsToCrafts_) << ','
          << number(diamondsToUpgrades_) << '\n';
}

RunResult Player::run() {
    result_ = RunResult{};
    result_.strategy = strategy_.name();
    lastMax_ = session_.maxLevel();
    lastCoins_ = session_.coins();
    lastDiamonds_ = session_.diamonds();
    // Rocks already open at the start count as reached at time 0: with three cleared, these are
    // rocks 1 to 4.
    for (int rock = 1; rock <= std::min(lastMax_ + 1, session_.rocks() + 1); ++rock)
        result_.reached[rock] = 0;
    openStretch(0);
    if (csv_)
        *csv_
            << "time_s,event,detail,rock,max_rock,rocks_cleared,coins,diamonds,power,tap_damage,auto_damage,"
               "damage_per_s,coins_per_s,next_price,next_upgrade,frontier_difficulty,frontier_damage,"
               "diamonds_in,diamonds_out,crafts,taps,craft_low,craft_high,diamonds_found,diamonds_videos,"
               "diamonds_crafts,diamonds_upgrades\n";
    row(0, "start", "");

    const auto end = static_cast<std::int64_t>(options_.maxSeconds * 1000);
    const double rate = strategy_.tapsPerSecond();
    // The moments the player may act: each tap, or once a second for a player who never taps.
    std::int64_t moment = 1;
    // Each time is worked out from the moment's number, so rounding errors do not add up: three
    // taps a second fall at 333, 667 and 1000 ms. A player who never taps acts at 1500, 2500 and
    // so on, between the full seconds.
    auto momentTime = [rate](std::int64_t k) {
        return rate > 0 ? static_cast<std::int64_t>(std::llround(k * 1000.0 / rate)) : k * 1000 + 500;
    };
    std::int64_t nextMoment = momentTime(moment);
    std::int64_t nextAuto = options_.autoPhase;
    std::int64_t nextSave = options_.savePhase;
    // The one-second play timer starts with the save timer, before time 0: the seconds it counted by
    // then, and its next moment after.
    const std::int64_t timersStart = options_.savePhase - SAVE_PERIOD_MS;
    // With savePhase 10300 the timers started at -34700, so 34 full seconds have been counted
    // before time 0 and the next one is due at 300.
    const std::int64_t secondsBefore = timersStart < 0 ? -timersStart / PLAY_PERIOD_MS : 0;
    session_.playedBefore(static_cast<double>(secondsBefore));
    std::int64_t nextPlay = timersStart + (secondsBefore + 1) * PLAY_PERIOD_MS;
    std::int64_t t = 0;
    while (session_.maxLevel() < session_.rocks()) {
        // Queued steps take the place of the player's free moments, which stand still until the
        // queue is empty.
        std::int64_t nextPlayer = steps_.empty() ? nextMoment : steps_.front().time;
        // Timers due at the same moment as the player's input run first, as the driver's waits have it.
        t = std::min({nextSave, nextPlay, nextAuto, nextPlayer});
        // An event past the limit is dropped and the time set back to the limit, so the run ends
        // exactly there.
        if (t > end) {
            t = end;
            break;
        }
        // Each pass handles one event. When several share a time, the others keep their due time
        // and follow in the next passes, in the order save, play second, automatic hit, player.
        if (t == nextSave) {
            session_.timedSave();
            nextSave += SAVE_PERIOD_MS;
        } else if (t == nextPlay) {
            session_.playSecond();
            nextPlay += PLAY_PERIOD_MS;
        } else if (t == nextAuto) {
            // Counted before the hit, because the hit may clear the rock and the elapsed second
            // belongs to the old stretch.
            account(t);
            session_.autoHit();
            afterAction(t);
            nextAuto += AUTO_PERIOD_MS;
        } else if (!steps_.empty()) {
            // Copied before the erase, which destroys the element; doStep may also insert into the
            // same queue.
            Step step = steps_.front();
            steps_.erase(steps_.begin());
            doStep(step, t);
        } else {
            nextMoment = momentTime(++moment);
            // Moments that passed while steps were queued come up here one after another, with t
            // briefly earlier than before. The test against freeAt_ skips them, so the player does
            // not make up for missed taps.
            if (t >= freeAt_) act(t);
        }
    }
    current_.end = t / 1000.0;
    // The rock it was on the way to: the one after the highest reached.
    current_.rock = std::min(session_.maxLevel() + 2, session_.rocks() + 1);
    closeStretch();
    // After the last rock noteReached has already stored the final stretch, and the one it opened
    // then is empty and left out.
    if (session_.maxLevel() < session_.rocks()) result_.stretches.push_back(current_);
    result_.seconds = t / 1000.0;
    result_.rocksCleared = session_.maxLevel();
    result_.taps = session_.taps();
    result_.diamondsFound = session_.diamondsFound();
    result_.finalState = session_.state();
    row(t, "end", "");
    if (script_) {
        // The last wait brings the driver to the same end time before it dumps its state for
        // comparison.
        if (t > scriptTime_) *script_ << "wait " << (t - scriptTime_) << "\n";
        *script_ << "dump\n";
    }
    return result_;
}

// Finds stretches more than ten times as long as the one before: after 30 s, 301 s is a wall and
// 300 s is not. The pointers lead into stretches, so they hold only while this result lives and
// that vector is unchanged.
std::vector<const Stretch*> RunResult::walls() const {
    std::vector<const Stretch*> found;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        double before = i > 0 ? stretches[i - 1].end - stretches[i - 1].start : 0;
        double length = stretches[i].end - stretches[i].start;
        // A stretch that never ended is longer than any before it, the first one too.
        if ((before > 0 && length > 10 * before) || (!stretches[i].ended && length > 0))
            found.push_back(&stretches[i]);
    }
    return found;
}

// A rock is cleared when the next one is reached, so rock 64 is looked up under 65. Without an
// entry there the result is empty.
std::optional<double> RunResult::clearedAt(int rock) const {
    auto it = reached.find(rock + 1);
    if (it == reached.end()) return std::nullopt;
    return it->second;
}

nlohmann::json RunResult::summary() const {
    nlohmann::json trophies = nlohmann::json::object();
    for (int rock : {64, 128, 192, 256, 320}) {
        // A rock not cleared in the run appears as null, so the five keys are there in any
        // summary.
        auto at = clearedAt(rock);
        trophies[std::to_string(rock)] = at ? nlohmann::json(*at) : nlohmann::json(nullptr);
    }
    nlohmann::json reachedJson = nlohmann::json::object();
    for (auto& [rock, at] : reached) reachedJson[std::to_string(rock)] = at;
    nlohmann::json wallList = nlohmann::json::array();
    for (const Stretch* s : walls()) {
        double length = s->end - s->start;
        std::vector<std::string> lacks;
        // What the player lacked for most of the stretch.
        if (s->damageZero > length / 2) lacks.push_back("damage 0");
        if (s->noDiamond > length / 2) lacks.push_back("no diamond");
        if (s->noUpgrade > length / 2) lacks.push_back("no affordable upgrade");
        std::string endedBy;
        if (!s->ended)
            endedBy = "not ended by the end of the run";
        else if (!s->unblockedBy.empty())
            endedBy = s->unblockedBy;
        else if (s->damageZero > 0)
            endedBy = "a stronger pickaxe";
        else
            endedBy = "mining through (damage all along)";
        double before = 0;
        // Finds the stretch by its address to get at its predecessor; the first stretch has none
        // and keeps 0.
        for (std::size_t i = 1; i < stretches.size(); ++i)
            if (&stretches[i] == s) before = stretches[i - 1].end - stretches[i - 1].start;
        wallList.push_back({{"rock", s->rock},
                            {"start_s", s->start},
                            {"seconds", length},
                            {"previous_seconds", before},
                            {"ended", s->ended},
                            {"lacks", lacks},
                            {"damage_zero_s", s->damageZero},
                            {"no_diamond_s", s->noDiamond},
                            {"no_upgrade_s", s->noUpgrade},
                            {"short_of_coins_s", s->shortOfCoins},
                            {"short_of_diamonds_s", s->shortOfDiamonds},
                            {"diamonds_in", s->diamondsIn},
                            {"blacksmith_start", s->blacksmithStart},
                            {"blacksmith_end", s->blacksmithEnd},
                            {"difficulty", s->difficulty},
                            {"hitpoints", s->hitpoints},
                            {"crafts", s->crafts},
                            {"better_crafts", s->betterCrafts},
                            {"buys", s->buys},
                            {"videos", s->videos},
                            {"power_start", s->powerStart},
                            {"power_end", s->powerEnd},
                            {"ended_by", endedBy}});
    }
    return {{"strategy", strategy},
            {"seed", seed},
            {"seconds", seconds},
            {"rocks_cleared", rocksCleared},
            {"cleared_at_s", trophies},
            {"reached_s", reachedJson},
            {"taps", taps / 2},
            {"taps_counted", taps},
            {"crafts", crafts},
            {"better_crafts", betterCrafts},
            {"buys", buys},
            {"videos", videos},
            {"diamonds_found", diamondsFound},
            {"diamonds_in", diamondsIn},
            {"diamonds_out", diamondsOut},
            {"coins_earned", coinsEarned},
            {"walls", wallList},
            {"final_state", finalState}};
}

}  // namespace balance
