#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace runtime {

// What reading one whole file gave.
struct ReadFileResult {
    bool ok = false;
    std::string bytes;
    std::string error;  // why it failed, after the file's name: "data/a.xml: is a folder"
};

// Reads the whole file at `path`, at most `maxBytes` of it. Only a regular file is read: a folder, a
// device (/dev/zero) or a pipe is refused before it is opened, since it may never end. The bound holds
// for what is read, not for what the file system said of the size, so a file that grows while it is read
// stops at the bound too. `bound` names the limit in messages ("the 16 MB a data file may have"); `name`
// is how the file is named in them (the path when empty).
ReadFileResult readFileAtMost(const std::filesystem::path& path, std::uintmax_t maxBytes,
                              const std::string& bound, const std::string& name = {});

}  // namespace runtime
