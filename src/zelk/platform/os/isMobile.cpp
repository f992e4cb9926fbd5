#include "zelk/platform/os/isMobile.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "runtime/Platform.h"

namespace zelk {

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
}  // namespace

bool isAndroid() {
    return lower(runtime::platform::manufacturer()).find("android") != std::string::npos;
}

bool isMobile() {
    std::string m = lower(runtime::platform::manufacturer());
    for (const char* needle : {"android", "iphone", "ipad"})
        if (m.find(needle) != std::string::npos) return true;
    return m.find(lower(runtime::platform::MANUFACTURER_IOS)) != std::string::npos;
}

}  // namespace zelk
