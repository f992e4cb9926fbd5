#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// The developer console: every line goes to standard error and is kept for the driver's dump.
namespace console {
// Writes the text as it is; a text without a final line feed still counts as one line.
void write(std::string_view text);
const std::vector<std::string>& lines();
void clear();
// Stops echoing to standard error (tests that check lines keep their output quiet).
void setEcho(bool on);
}  // namespace console

}  // namespace runtime
