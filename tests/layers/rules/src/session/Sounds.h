#pragma once
#include "rules/Fine.h"
