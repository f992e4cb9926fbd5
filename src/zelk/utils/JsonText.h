#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace zelk {

// Compact JSON text of a value: no white space, strings escaped by the JSON rules with every other
// character unchanged, numbers in their shortest round-trip form (whole numbers without a point,
// exponent form from 1e21 up), non-finite numbers as null.
std::string toJsonText(const nlohmann::ordered_json& value);

}  // namespace zelk
