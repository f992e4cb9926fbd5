#include "zelk/utils/getBasepath.h"

namespace zelk {

std::string getBasepath(std::string_view location) {
    std::size_t slash = location.rfind('/');
    std::string path(slash == std::string_view::npos ? std::string_view() : location.substr(0, slash + 1));
    std::size_t app = path.find("app:/");
    if (app != std::string::npos) path.erase(app, 5);
    return path;
}

}  // namespace zelk
