#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The calls that differ between operating systems, in one place: each platform folder of
// runtime/backend/ (desktop today) implements them, and nothing else in the code calls the system
// directly for these. A phone port brings its own folder.
namespace runtime {
class Runtime;
class ScriptDriver;
}  // namespace runtime

namespace runtime::system {

// The machine's own stable identifier (on the desktop the system's machine id), or the empty text when
// the machine has none.
std::string machineId();

// What the system's font service picked for a family list.
struct FontMatch {
    std::string path;   // empty when the service has nothing
    bool bold = false;  // the face itself is bold
};
// The best font file for the first family the service knows of `families` (already generic names such
// as "sans-serif"; an empty list asks for "sans-serif"), regular or bold, upright and scalable.
FontMatch matchFont(const std::vector<std::string>& families, bool bold);

// Why replaceFile failed: what it was doing ("cannot write /x/delvora.dat.tmp") and the system's reason.
struct WriteFailure {
    std::string what;
    std::string reason;
};
// Replaces the file at `path` with `bytes` so that a crash or a power cut at any moment leaves either the
// old file or the new one, whole: the bytes go to `path` + ".tmp", reach the disk, and a rename makes
// them the file. On a failure the old file is untouched and the temporary one removed.
std::optional<WriteFailure> replaceFile(const std::filesystem::path& path, std::string_view bytes);

// Runs the window's loop the platform's way (the browser's animation frames) and returns true, or returns
// false at once where Runtime::run() loops itself (the desktop).
bool runMainLoop(Runtime& runtime);

// Lets the platform's own tools read the running game (the web page's test hook reads its dump and where
// its objects are); the driver outlives the run. Nothing on the desktop.
void exposeDriver(ScriptDriver& driver);

}  // namespace runtime::system
