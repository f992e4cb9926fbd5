#include "screens/upgrade/UpgradeServices.h"

namespace screens::upgrade {

void trackUpgradeEvent(const std::string& category, const std::string& action, const std::string& label) {
    // Wired to the analytics facade once it is in the build.
    (void)category;
    (void)action;
    (void)label;
}

}  // namespace screens::upgrade
