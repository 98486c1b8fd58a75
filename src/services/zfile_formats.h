// The packed formats that "services/zfile.h" opens, and the external programs that handle them.
#pragma once

#include <optional>
#include <string>

#include "services/log.h"

enum zfile_type_t {
    ZFILE_TYPE_NONE,
    ZFILE_TYPE_GZIP,
    ZFILE_TYPE_BZIP2,
    ZFILE_TYPE_ARCHIVE,
    ZFILE_TYPE_ZIPCODE,
    ZFILE_TYPE_LYNX,
    ZFILE_TYPE_TZX,
};

/// A temporary file in a private folder of its own, so that nobody can plant anything under its
/// name. The folder is made on first use, and goes with the object.
class zfile_temporary_t {
public:
    zfile_temporary_t() = default;
    ~zfile_temporary_t() { discard(); }
    zfile_temporary_t(const zfile_temporary_t&) = delete;
    zfile_temporary_t& operator=(const zfile_temporary_t&) = delete;

    /// The file's name, or nothing if the folder cannot be made.
    std::optional<std::string> name();

    /// Removes the file and its folder.
    void discard();

    /// Leaves the file where it is, for the user to rescue.
    void keep() { folder.reset(); }

private:
    std::optional<std::string> folder;
};

/// Whether a changed copy can be packed into the format again.
bool zfile_can_compress(zfile_type_t type);

/// Recognises the file's format and unpacks it into `copy`. A file whose unpacker is missing or
/// fails counts as plain. In write mode a format that cannot be packed again is only recognised.
zfile_type_t zfile_try_uncompress(const std::string& name, zfile_temporary_t& copy,
                                  bool write_mode);

/// Packs the copy into the given file, which after a failure is as it was.
bool zfile_compress(const std::string& temporary_name, const std::string& given_name,
                    zfile_type_t type, log_t log);
