/*
 * Hands each event on unchanged to the PanelServices that is current at the moment of the call.
 */
#include "screens/upgrade/UpgradeServices.h"

#include "screens/diamonds/FreeStuffServices.h"

namespace screens::upgrade {

void trackUpgradeEvent(const std::string& category, const std::string& action, const std::string& label) {
    screens::diamonds::PanelServices::current().trackEvent(category, action, label);
}

}  // namespace screens::upgrade
