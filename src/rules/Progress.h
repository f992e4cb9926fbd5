#pragma once

namespace rules {

// How far the player has come: the taps counted, the rocks unlocked, the trophies won, the hint to
// upgrade. Each decision announces what it decided on the rule events.
class Progress {
  public:
    // Every 64th rock gives a trophy, the last (rock 320) the fifth.
    static constexpr int ROCKS_PER_TROPHY = 64;

    // A rock of this 0-based level was destroyed: destroying the highest rock reached unlocks the next
    // (and may win a trophy); then RockDestroyed.
    static void rockDestroyed(int level, double payout, bool autoHit);
    // One hit of a tap landed (`hit` 1 or 2) doing `damage`: counted, and after the first the hint to
    // upgrade when an early rock takes no damage; then TapCounted.
    static void tapHitCounted(int hit, double damage);
};

}  // namespace rules
