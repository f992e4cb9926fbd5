/*
 * Reads one regular file into memory under a byte limit and returns either its bytes or a message
 * that starts with the file's name. Checks on type and size come before the open, and the read
 * loop then enforces the limit by itself.
 */
#include "runtime/ReadFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace runtime {

ReadFileResult readFileAtMost(const std::filesystem::path& path, std::uintmax_t maxBytes,
                              const std::string& bound, const std::string& name) {
    namespace fs = std::filesystem;
    const std::string shown = name.empty() ? path.string() : name;
    auto fail = [&](const std::string& why) { return ReadFileResult{false, {}, shown + ": " + why}; };
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    // Tested before ec, which may also be set for a missing file and would give the vaguer
    // message.
    if (status.type() == fs::file_type::not_found) return fail("does not exist");
    if (ec) return fail("cannot be opened (" + ec.message() + ")");
    if (fs::is_directory(status)) return fail("is a folder");
    if (!fs::is_regular_file(status))
        return fail("is not a regular file (a device or a pipe), so it is not read");
    std::uintmax_t size = fs::file_size(path, ec);
    // A size that cannot be had is no failure, since the loop keeps the bound anyway.
    if (!ec && size > maxBytes) return fail("is " + std::to_string(size) + " bytes, more than " + bound);
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::string("cannot be opened (") + std::strerror(errno) + ")");
    ReadFileResult result;
    result.ok = true;
    // One byte past the bound tells a file that grew from one that ends there.
    std::string chunk(64 * 1024, '\0');
    while (result.bytes.size() <= maxBytes) {
        // With a limit of 100000, the first pass takes 65536 bytes and the second asks for 34465;
        // getting them all makes 100001, which is refused below.
        std::uintmax_t room = maxBytes + 1 - result.bytes.size();
        auto want = static_cast<std::streamsize>(std::min<std::uintmax_t>(chunk.size(), room));
        in.read(chunk.data(), want);
        std::streamsize got = in.gcount();
        result.bytes.append(chunk.data(), static_cast<std::size_t>(got));
        if (got < want) break;
    }
    if (in.bad()) return fail("read failed");
    if (result.bytes.size() > maxBytes) return fail("grew past " + bound + " while it was read");
    return result;
}

}  // namespace runtime
