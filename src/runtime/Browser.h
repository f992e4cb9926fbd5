#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace runtime {

// Opens links in the system browser. Only http and https links are opened; anything else (file:,
// javascript:, a bare path) is refused with a console line, since a link may come from data a player
// can edit. Headless runs open nothing and only record the links.
class Browser {
  public:
    // Opens the link; false when it was refused or the system could not open it.
    static bool openLink(const std::string& url);
    // Whether the link may be opened: an http or https address with a host.
    static bool allowed(const std::string& url);
    // The links opened, in order.
    static const std::vector<std::string>& opened();
    static nlohmann::json dumpState();
};

}  // namespace runtime
