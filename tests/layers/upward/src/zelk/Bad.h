#pragma once
#include "screens/Game.h"
