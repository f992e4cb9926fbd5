#pragma once
#include <string>
// The same reach, spelt from beside the file.
#include "../screens/Game.h"
#include "session/Sounds.h"
