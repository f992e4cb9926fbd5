#pragma once
// A rule that calls a screen.
#include "screens/Game.h"
