#pragma once

#include <cstddef>

// The system calls the desktop's durable file replacement (runtime::system::replaceFile) is made of, in one
// table. The program uses the POSIX calls; a test puts recorders in their place to see the order they come
// in, since a power cut is no fault a test can make.
namespace runtime::system::desktop {

struct FileOps {
    int (*open)(const char* path, int flags, int mode);
    long (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The calls replaceFile makes; replace members to watch them, and put back the old table after.
FileOps& fileOps();

}  // namespace runtime::system::desktop
