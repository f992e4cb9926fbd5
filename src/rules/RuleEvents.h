#pragma once
#include <functional>
#include <string>
#include <utility>

#include "runtime/Event.h"

// What the rules announce when something happened in the game. The rules never call a screen, a sound or
// the analytics: they send one of these on the rule events (`rules::events()`), and whoever cares
// listens there (the game screen and its widgets, the game sounds, the game analytics).
namespace rules {

// Coins or diamonds went up (gained) or down by `amount`; `total` is the balance after it.
struct CurrencyChanged : runtime::Event {
    CurrencyChanged(const char* type, double amountChanged, double totalAfter, bool wasGained)
        : runtime::Event(type), amount(amountChanged), total(totalAfter), gained(wasGained) {}
    double amount;
    double total;
    bool gained;
};

struct CoinsChanged : CurrencyChanged {
    static constexpr const char* TYPE = "coinsChanged";
    CoinsChanged(double amountChanged, double totalAfter, bool wasGained)
        : CurrencyChanged(TYPE, amountChanged, totalAfter, wasGained) {}
};

struct DiamondsChanged : CurrencyChanged {
    static constexpr const char* TYPE = "diamondsChanged";
    DiamondsChanged(double amountChanged, double totalAfter, bool wasGained)
        : CurrencyChanged(TYPE, amountChanged, totalAfter, wasGained) {}
};

// One hit of a player's tap landed and was counted (`hit` 1 or 2 of the tap's two); `taps` is the count
// after it.
struct TapCounted : runtime::Event {
    static constexpr const char* TYPE = "tapCounted";
    TapCounted(int hitOfTap, double hitDamage, double tapsAfter)
        : runtime::Event(TYPE), hit(hitOfTap), damage(hitDamage), taps(tapsAfter) {}
    int hit;
    double damage;
    double taps;
};

// The rock being mined was destroyed: `level` is its 0-based level, `payout` the coins it pays, `autoHit`
// whether the automatic damage did it (no diamond is drawn then). Sent after the unlock and the trophy
// it brings and before the diamond draw and the payout.
struct RockDestroyed : runtime::Event {
    static constexpr const char* TYPE = "rockDestroyed";
    RockDestroyed(int rockLevel, double coins, bool byAutoHit)
        : runtime::Event(TYPE), level(rockLevel), payout(coins), autoHit(byAutoHit) {}
    int level;
    double payout;
    bool autoHit;
};

// A destroyed rock yielded a diamond (already added).
struct DiamondFound : runtime::Event {
    static constexpr const char* TYPE = "diamondFound";
    explicit DiamondFound(double diamondsAfter) : runtime::Event(TYPE), diamonds(diamondsAfter) {}
    double diamonds;
};

// The next rock was unlocked: `maxLevel` is the highest level the player may now mine.
struct LevelUnlocked : runtime::Event {
    static constexpr const char* TYPE = "levelUnlocked";
    explicit LevelUnlocked(int highestLevel) : runtime::Event(TYPE), maxLevel(highestLevel) {}
    int maxLevel;
};

// A trophy was won: `trophy` from 1 (bronze, rock 64) to 5 (legendary, rock 320).
struct TrophyWon : runtime::Event {
    static constexpr const char* TYPE = "trophyWon";
    explicit TrophyWon(int trophyLevel) : runtime::Event(TYPE), trophy(trophyLevel) {}
    int trophy;
};

// A craft was made: the power before and the power drawn; `better` when the pickaxe was replaced,
// `perfect` when a perfect forge added an element.
struct CraftDone : runtime::Event {
    static constexpr const char* TYPE = "craftDone";
    CraftDone(double before, double drawn, bool replaced, bool perfectForge)
        : runtime::Event(TYPE), oldPower(before), newPower(drawn), better(replaced), perfect(perfectForge) {}
    double oldPower;
    double newPower;
    bool better;
    bool perfect;
};

// One level of an upgrade was bought; `level` is its stored level after the buy.
struct UpgradeBought : runtime::Event {
    static constexpr const char* TYPE = "upgradeBought";
    UpgradeBought(std::string upgrade, double levelAfter)
        : runtime::Event(TYPE), id(std::move(upgrade)), level(levelAfter) {}
    std::string id;
    double level;
};

// The player taps an early rock the pickaxe cannot hurt and has never been told to upgrade: time to say
// so (once a game; the saved `upgradeAlert` remembers it).
struct UpgradeHintDue : runtime::Event {
    static constexpr const char* TYPE = "upgradeHintDue";
    UpgradeHintDue() : runtime::Event(TYPE) {}
};

// Something the player should read in the log: `message` names a message of the language file.
struct RuleNotice : runtime::Event {
    static constexpr const char* TYPE = "ruleNotice";
    explicit RuleNotice(std::string messageName) : runtime::Event(TYPE), message(std::move(messageName)) {}
    std::string message;
};

// Another game took the place of the one being played (an import, a restored backup, a reset); its
// state is in place and saved. `message` names a message of the language file that says why ("" none).
struct GameReplaced : runtime::Event {
    static constexpr const char* TYPE = "gameReplaced";
    explicit GameReplaced(std::string messageName) : runtime::Event(TYPE), message(std::move(messageName)) {}
    std::string message;
};

// The sound switch changed (the speaker or the settings panel): `on` is the new setting.
struct SoundSwitched : runtime::Event {
    static constexpr const char* TYPE = "soundSwitched";
    explicit SoundSwitched(bool switchedOn) : runtime::Event(TYPE), on(switchedOn) {}
    bool on;
};

// Where the rules announce. Listeners run by priority, higher first: the screens at the default 0 (what
// the player sees comes first), then the sounds, then the analytics.
class RuleEvents : public runtime::EventDispatcher {
  public:
    static constexpr int SCREENS = 0;
    static constexpr int SOUNDS = -1;
    static constexpr int ANALYTICS = -2;

    // Hears every event of type E, typed.
    template <class E>
    [[nodiscard]] runtime::Subscription listen(std::function<void(E&)> fn, int priority = SCREENS) {
        return addEventListener(
            E::TYPE,
            [fn = std::move(fn)](runtime::Event& event) {
                if (auto* typed = event.as<E>()) fn(*typed);
            },
            priority);
    }

    // Sends a new E made of the arguments.
    template <class E, class... Args>
    void announce(Args&&... args) {
        E event(std::forward<Args>(args)...);
        dispatchEvent(event);
    }
};

// The rule events of the running game session (a quiet one of their own while no session is running).
RuleEvents& events();
// Makes `current` the rule events the rules announce on; null puts the quiet one back. The game session
// calls it.
void setEvents(RuleEvents* current);

}  // namespace rules
