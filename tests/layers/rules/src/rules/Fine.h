#pragma once
// The rules may use the framework, the rest of the game and each other.
#include "rules/Other.h"
#include "utils/Info.h"
#include "zelk/Thing.h"
