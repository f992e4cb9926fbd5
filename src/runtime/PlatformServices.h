#pragma once

#include <string>

namespace runtime {

class ScriptDriver;
struct CommandLine;

// The native services of the runtime as one piece: their settings from the command line, the driver's
// commands for them (video, dialog, rate) and the dump key "platform".
namespace services {

// Applies the flags of the services (--ads, --analytics-url) and tells the console when analytics has
// no collector. Throws std::invalid_argument with the reason for a bad value.
void configure(const CommandLine& commandLine);

// Adds the commands `video ready|none|end|close`, `dialog close`, `rate yes|later` and the dump key
// "platform".
void registerDriver(ScriptDriver& driver);

// The runtime's loop drives the hit sender; call once when the runtime exists.
void attach();

// At quit: sends the pending analytics hits, for at most two seconds.
void shutdown();

}  // namespace services
}  // namespace runtime
