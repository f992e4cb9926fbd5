#pragma once
// Downward includes are fine.
#include <string>

#include "runtime/Ok.h"
