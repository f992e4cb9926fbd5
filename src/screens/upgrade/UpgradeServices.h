#pragma once
#include <string>

namespace screens::upgrade {

// The upgrade panel's analytics events (category, action, label), in one place.
void trackUpgradeEvent(const std::string& category, const std::string& action, const std::string& label);

}  // namespace screens::upgrade
