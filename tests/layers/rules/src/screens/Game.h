#pragma once
// The screens listen to the rules.
#include "rules/Fine.h"
