#pragma once
#include "../zelk/Thing.h"
#include "runtime/Ok.h"
