#pragma once

#include <nlohmann/json.hpp>

#include "zelk/xml/XMLValue.h"

namespace zelk {

// The data tree as JSON, for the driver's dump and tools: records become objects,
// scalars keep their kind (an absent value is null).
nlohmann::json toJson(const XMLValue& value);

}  // namespace zelk
