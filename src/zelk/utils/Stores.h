#pragma once

namespace zelk {

// Empties every static store of the framework (screen groups, data tree, sprite sheets, sound groups), as
// a fresh start of the program has them; tests, benchmarks and fuzz targets that reuse one process call
// it. A new store of the framework adds its reset here.
void resetStores();

}  // namespace zelk
