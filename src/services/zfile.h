// Media files that may be compressed or lie in an archive. Such a file is unpacked by an external
// program into a private temporary copy, and the copy is opened in its place.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct zfile_closer_t {
    void operator()(FILE* stream) const;
};
using zfile_ptr = std::unique_ptr<FILE, zfile_closer_t>;

/// Opens an existing file as fopen does; null on failure, with errno set. Only gzip and bzip2 files
/// can be packed again, so for the other formats a mode that can write fails with EACCES.
zfile_ptr zfopen(const std::string& name, const char* mode);

/// Closes the stream and packs a changed copy back. Dropping the pointer does the same, but cannot
/// tell of a failure. If packing fails, the copy is kept and the log names it.
bool zfclose(zfile_ptr stream);

enum zfile_close_action_t { ZFILE_CLOSE_KEEP = 0, ZFILE_CLOSE_DELETE = 1 };

/// Chooses what happens to an open file when it is closed; `request` is printed when it is deleted.
/// False if no file of that name is open.
bool zfile_close_action(const std::string& name, zfile_close_action_t action,
                        const std::string& request);

/// Closes every stream that is still open, at exit. Their owners may still drop their pointers.
void zfile_close_all();
