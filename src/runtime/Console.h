#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Log.h"

namespace runtime {

// The developer console: every line the program logs is kept here for the driver's dump, whatever its
// level; runtime/Log.h decides where else it goes.
namespace console {
// Logs the text as it is, as a warning unless told otherwise; a text without a final line feed still
// counts as one line.
void write(std::string_view text, log::Level level = log::Level::Warning,
           log::Category category = log::Category::App);
const std::vector<std::string>& lines();
void clear();
// Stops showing lines on standard error (tests that check lines keep their output quiet).
void setEcho(bool on);
// The logger's way in: keeps one line for the dump.
void keep(std::string_view text);
}  // namespace console

}  // namespace runtime
