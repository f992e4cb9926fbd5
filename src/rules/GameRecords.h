#pragma once
#include <string>

namespace rules {

// The records of a game and its trophies: what is counted as the game goes (rocks destroyed, diamonds
// found, time played, the best pickaxe) and where the player stands on the road to the next trophy.
// The counts live in GameData's saved fields; this is the rule that moves them.
class GameRecords {
  public:
    // A trophy every 64 rocks, five in all, the last at the 320th rock.
    static constexpr int ROCKS_PER_TROPHY = 64;
    static constexpr int TROPHY_COUNT = 5;
    static constexpr int ROCK_COUNT = ROCKS_PER_TROPHY * TROPHY_COUNT;

    // A rock was destroyed, by a tap or by the automatic hit.
    static void rockDestroyed();
    // A rock yielded a diamond.
    static void diamondFound();
    // One second of the run went by: counted while the game is in the foreground.
    static void countPlaySecond();
    // The pickaxe the player holds becomes the best one when it is stronger than any before it (or when
    // no best one is known yet, as in a save from before the records were kept).
    static void notePickaxe();

    // The rocks done so far: the highest unlocked rock's index, 0 to 320.
    static int rocksDone();
    // Trophy k (1 to 5) is won once rock 64 k is done.
    static int trophyRock(int trophy);
    static bool trophyWon(int trophy);
    static int trophiesWon();
    // The first trophy not yet won, 1 to 5, or 0 once all five are.
    static int nextTrophy();
    // How far along the way from the last trophy (or the start) to the next one, 0 to 1; 1 when all are won.
    static double progressToNext();

    // Whole seconds as hours and minutes ("2 h 05 min"), or minutes and seconds under an hour
    // ("12 min 03 s"), or seconds under a minute ("45 s"); the units come from the language file.
    static std::string playTimeText(double seconds, const std::string& hours, const std::string& minutes,
                                    const std::string& secondsUnit);
};

}  // namespace rules
