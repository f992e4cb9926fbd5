#pragma once

#include <string>
#include <string_view>

namespace zelk {

// The folder data paths are resolved from, taken from the program's own location ("app:/delvora"):
// everything up to the last "/", without the first "app:/". Empty for a program in its application folder.
std::string getBasepath(std::string_view location);

}  // namespace zelk
