#pragma once

namespace utils::info {

// Back to a new game: the game state and the pickaxe at their new-game values.
void resetGame();

// Every static store of the game and of the framework back to where a fresh start of the program has
// it: the new game, the configuration's records, both loader queues and the framework's stores. Tests,
// benchmarks and fuzz targets that reuse one process call it; a new store adds its reset here.
void resetStores();

}  // namespace utils::info
