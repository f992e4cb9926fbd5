#pragma once
// A runtime header that reaches up into the framework.
#include "zelk/Thing.h"
