#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelk {

// Whole-file text storage in the folders the program may use. On Android every operation is redirected into
// one folder of the game's own inside the documents folder.
class FileManager {
  public:
    // Error code of a write that failed; the old file, if any, is left as it was.
    static constexpr int ERROR_WRITE = 300;

    // Name of the Android folder inside the documents folder; read afresh by every operation.
    inline static std::string androidFolder = "app";

    // The documents folder (the Android folder on Android).
    static std::filesystem::path DOCUMENTS();
    // The cache folder (the Android folder on Android); every read writes "Cache Dir!" to the debug trace.
    static std::filesystem::path CACHE_DIR();

    // Creates or replaces the file with the text's bytes. The text goes to a temporary file first and is
    // renamed over the old one, so a failed write never leaves a cut-off file. Throws Error(ERROR_WRITE).
    static void saveString(std::string_view name, std::string_view text, const std::filesystem::path& folder);
    // Removes what a write that never finished (the program killed, the power cut) left beside the file:
    // the temporary file saveString writes before its rename. True when there was one.
    static bool removeUnfinishedWrite(std::string_view name, const std::filesystem::path& folder);
    // All bytes of the file; none when it cannot be opened or read, or holds more than `maxBytes` (nothing
    // is reported). Only a regular file is read, and never more than `maxBytes` + 1 of it, so a device or a
    // file that grows while it is read costs no more than the bound.
    static std::optional<std::string> loadString(std::string_view name, const std::filesystem::path& folder,
                                                 std::uintmax_t maxBytes = UINTMAX_MAX - 1);
};

}  // namespace zelk
