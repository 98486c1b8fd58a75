/*
 * Recognises packed files and has external programs unpack them into a temporary copy.
 * zfile_try_uncompress goes through the archivers, gzip, bzip2, Zipcode, Lynx and TZX in that
 * order, and the first success decides the type. A failed program's output is discarded with its
 * folder, so the next attempt starts in a new one. In write mode only gzip and bzip2 files are
 * really unpacked, as zfile_compress can pack these again; it holds the old file as a backup until
 * the new one is written.
 */
#include "services/zfile_formats.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/platform.h"
#include "services/file.h"
#include "services/util.h"

namespace fs = std::filesystem;

namespace {

using command_t = std::vector<std::string>;

// An archiver is run twice: with the list option to find an entry, then with the extract option to
// unpack it.
struct archiver_t {
    const char* program;
    const char* list_option;
    const char* extract_option; // To standard output.
    std::string_view extension;
    std::string_view header; // Of the listing's last column, if it has columns.
};

// Rows with the same extension are alternatives, tried from the top: "a.tar" goes to gtar, and to
// tar if gtar yields no usable entry or fails to unpack.
constexpr auto archivers = std::to_array<archiver_t>({
    {"unzip", "-l", "-p", ".zip", "Name"},
    {"lha", "lv", "pq", ".lzh", ""},
    {"lha", "lv", "pq", ".lha", ""},
    {"gtar", "-tf", "-xOf", ".tar", ""},
    {"tar", "-tf", "-xOf", ".tar", ""},
    {"gtar", "-ztf", "-zxOf", ".tar.gz", ""},
    {"tar", "-ztf", "-zxOf", ".tar.gz", ""},
    {"gtar", "-ztf", "-zxOf", ".tgz", ""},
    {"tar", "-ztf", "-zxOf", ".tgz", ""},
    {"zoo", "lf1q", "xpq", ".zoo", ""},
    {"pkunzip", "-v", " ", ".zip", "Name"},
});

constexpr std::array image_extensions{".d64", ".d71", ".d80", ".d81", ".d82", ".g64", ".g41",
                                      ".q7n", ".dsk", ".t64", ".p00", ".prg", ".lnx", ".tap"};

bool has_extension(std::string_view name, std::string_view extension) {
    // The name must be longer than the extension, so a file called just ".zip" does not count.
    return name.size() > extension.size() && util_ends_with_nocase(name, extension);
}

// An unpacker would take a leading '-' for an option, and tar takes "host:file" for a remote file.
std::string as_argument(const std::string& name) {
    const bool misleading = name.starts_with('-') || name.find(':') != std::string::npos;
    // "disk:1.tar" becomes "./disk:1.tar", which tar takes as local because a slash comes before
    // the colon.
    return misleading && platform_path_is_relative(name) ? "./" + name : name;
}

// What a failed program leaves behind must not meet the next one that is tried.
bool run_unpacker(zfile_temporary_t& output, const command_t& command,
                  const std::string& stdout_file = {}) {
    if (platform_spawn(command, stdout_file) == 0)
        return true;
    // This makes any name taken from `output` earlier stale; the next call of name() starts a new
    // folder.
    output.discard();
    return false;
}

bool run_into(zfile_temporary_t& output, const command_t& command) {
    const std::optional<std::string> name = output.name();
    return name && run_unpacker(output, command, *name);
}

// Archives

bool is_unzip(const archiver_t& archiver) {
    return std::string_view(archiver.program) == "unzip";
}

// unzip reads an entry's name as a pattern.
std::string unzip_entry_pattern(const std::string& entry) {
    std::string pattern;
    for (const char c : entry) {
        // The entry "a[1]*.prg" becomes "a\[1]\*.prg". A closing bracket needs no escape once the
        // opening one has it.
        if (std::strchr("[*?\\", c))
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// It does so with the archive's own file name too, and would open "ga.zip" for "g[a].zip". There
// only brackets make a wildcard stand for itself.
std::string unzip_archive_pattern(const std::string& path) {
    const std::string file_name = util_fname_split(path).name;
    if (file_name.find_first_of("[*?") == std::string::npos)
        return path;
    // The folder part stays as it is, and only the file name is rewritten: "/x/g[a].zip" becomes
    // "/x/g[[]a].zip".
    std::string pattern = path.substr(0, path.size() - file_name.size());
    for (const char c : util_subst(file_name, "\\", "\\\\"))
        pattern += std::strchr("[*?", c) ? std::string{'[', c, ']'} : std::string{c};
    return pattern;
}

std::string archive_argument(const archiver_t& archiver, const std::string& name) {
    return as_argument(is_unzip(archiver) ? unzip_archive_pattern(name) : name);
}

// A zipcode set is four files, "1!name" to "4!name".
bool is_zipcode_part(std::string_view name) {
    return name.size() > 2 && name[0] >= '1' && name[0] <= '4' && name[1] == '!';
}

// Case is ignored, so "GAME.D64" and "1!game" are usable, while "readme.txt" is not.
bool is_usable_entry(std::string_view entry) {
    const auto ends_in = [&](const char* extension) {
        return util_ends_with_nocase(entry, extension);
    };
    // An archive must not be able to give the unpacker an option.
    return !entry.starts_with('-') &&
           (is_zipcode_part(entry) || std::ranges::any_of(image_extensions, ends_in));
}

std::optional<std::string> first_usable_entry(const archiver_t& archiver, const std::string& name) {
    // The listing has a temporary folder of its own, which goes when the function returns, so it
    // never mixes with the unpacked copy.
    zfile_temporary_t listing;
    if (!run_into(listing,
                  {archiver.program, archiver.list_option, archive_argument(archiver, name)}))
        return std::nullopt;
    const file_ptr stream = util_file_open(*listing.name(), "r");
    constexpr size_t largest_listing = 16 << 20;
    const auto text = stream ? util_file_read_rest(stream.get(), largest_listing) : std::nullopt;
    if (!text)
        return std::nullopt;

    // While a header is awaited, `column` is npos, which no line's length exceeds, so nothing
    // above the header can be taken for an entry. A header line "Length  Name" has 12 characters
    // and sets the column to 12 - 4 = 8. Later lines are read from there to their end, which keeps
    // spaces within names.
    size_t column = archiver.header.empty() ? 0 : std::string::npos;
    for (const std::string& raw_line : util_split(util_as_text(*text), '\n')) {
        const std::string_view line = util_trim_line_end(raw_line);
        if (column == std::string::npos && util_ends_with_nocase(line, archiver.header))
            column = line.size() - archiver.header.size();
        else if (column < line.size() && is_usable_entry(line.substr(column)))
            return std::string(line.substr(column));
    }
    return std::nullopt;
}

bool zfile_try_archive(const archiver_t& archiver, const std::string& name, zfile_temporary_t& copy,
                       bool write_mode) {
    if (!has_extension(name, archiver.extension))
        return false;
    std::optional<std::string> entry = first_usable_entry(archiver, name);
    // In write mode a usable entry is enough to call the file an archive; zfopen then refuses it,
    // so unpacking would be wasted.
    if (!entry || write_mode)
        return entry.has_value();
    if (is_unzip(archiver))
        entry = unzip_entry_pattern(*entry);

    command_t command{archiver.program, archiver.extract_option, archive_argument(archiver, name)};
    if (is_zipcode_part(*entry)) {
        // Whichever part the listing showed first, all four are asked for: "2!game" gives "1!game"
        // to "4!game".
        for (const char part : {'1', '2', '3', '4'})
            command.push_back(part + entry->substr(1));
    } else {
        command.push_back(*entry);
    }
    return run_into(copy, command);
}

// gzip

bool zfile_try_gzip(const std::string& name, zfile_temporary_t& copy) {
    // "game.d6z" is a packed "game.d64" under a name that old file systems could hold.
    const bool short_form =
        name.size() >= 4 && name[name.size() - 4] == '.' && util_ends_with_nocase(name, "z");
    // The name only makes the file a candidate. If its contents are not packed, gzip fails and the
    // later formats get their turn. There is no write mode here, because a writer needs the
    // unpacked copy too.
    return (has_extension(name, ".gz") || has_extension(name, ".z") || short_form) &&
           run_into(copy, {"gzip", "-cd", as_argument(name)});
}

// Zipcode

constexpr int sector_size = 256;

// Reads instead of seeking, because a seek past the end of the file succeeds and would hide a file
// that is cut short.
bool skip(FILE* stream, int count) {
    while (count > 0 && std::fgetc(stream) != EOF)
        --count;
    return count == 0;
}

// The record starts with its coded length and a marker byte. After these, a marker, a count and a
// value stand for a run and use up three of the length, while another byte stands for itself and
// uses up one. A length of 4 with a run of 255 and one plain byte decodes to 256, a full sector.
bool skip_run_length_sector(FILE* stream) {
    int length = std::fgetc(stream);
    const int marker = std::fgetc(stream);
    int decoded = 0;
    while (length > 0 && !std::feof(stream)) {
        if (std::fgetc(stream) == marker) {
            decoded += std::fgetc(stream);
            skip(stream, 1);
            length -= 3;
        } else {
            ++decoded;
            --length;
        }
    }
    // If the file ends inside a run, EOF is added to `decoded` as a negative number, but the
    // end-of-file test rejects the record anyway.
    return !std::feof(stream) && decoded <= sector_size;
}

// Passes over one sector's record and returns the sector's number.
std::optional<size_t> zipcode_read_sector(FILE* stream, int track) {
    // The first byte of a record has the track in its low six bits and the coding in the two
    // above: 0x41 is track 1, filled with a single byte. With neither coding bit set, 256 plain
    // bytes follow; if both are set, run-length coding wins.
    constexpr int track_mask = 0x3F;
    constexpr int filled = 0x40;
    constexpr int run_length_coded = 0x80;
    const int header = std::fgetc(stream);
    const int sector = std::fgetc(stream);
    // Testing `sector` covers both reads, since the second also fails when the first has met the
    // end.
    if (sector == EOF || (header & track_mask) != track)
        return std::nullopt;
    const bool whole = header & run_length_coded ? skip_run_length_sector(stream)
                                                 : skip(stream, header & filled ? 1 : sector_size);
    return whole ? std::optional<size_t>(sector) : std::nullopt;
}

bool is_zipcode(const std::string& name) {
    if (name.size() <= 2 || name[1] != '!')
        return false;
    const file_ptr stream = util_file_open(name, "r");
    constexpr int load_address_and_id = 4;
    if (!stream || !skip(stream.get(), load_address_and_id))
        return false;
    std::bitset<21> seen; // The sectors of track 1.
    // The file passes once 20 different sectors of track 1 have been read in a row. A repeated
    // sector, another track or a broken record ends the test at once.
    while (seen.count() < 20) {
        // The range must be checked before the bitset is indexed, as the number comes from the
        // file and can be up to 255.
        const std::optional<size_t> sector = zipcode_read_sector(stream.get(), 1);
        if (!sector || *sector >= seen.size() || seen[*sector])
            return false;
        seen.set(*sector);
    }
    return true;
}

bool zfile_try_zipcode(const std::string& name, zfile_temporary_t& copy, bool write_mode) {
    if (!is_zipcode(name))
        return false;
    // pellik is given the copy's name and writes there itself, so its standard output is not
    // redirected. The name is tested first because the folder may not have been made.
    return write_mode || (copy.name() && run_unpacker(copy, {"pellik", "-zcreate", *copy.name(),
                                                             as_argument(name)}));
}

// Lynx

// A Lynx archive is a BASIC program, a return, and a line that begins with a block count.
bool is_lynx(const std::string& name) {
    const file_ptr stream = util_file_open(name, "r");
    const auto next = [&] { return std::fgetc(stream.get()); };
    // `stream` must be tested before the first call of `next`, which reads from it unchecked.
    if (!stream || next() != 0x01 || next() != 0x08)
        return false;
    // A BASIC program ends in three zero bytes: the end of its last line and an empty link to the
    // next. Any other byte starts the count again.
    for (int zeros = 0; zeros < 3;) {
        const int c = next();
        if (c == EOF)
            return false;
        zeros = c == 0 ? zeros + 1 : 0;
    }
    if (next() != '\r')
        return false;
    std::string line;
    // The limit keeps a file without a further return from being read in whole.
    for (int c = next(); c != EOF && c != '\r' && line.size() < 254; c = next())
        line += static_cast<char>(c);
    return util_string_to_int(line) != 0;
}

bool zfile_try_lynx(const std::string& name, zfile_temporary_t& copy, bool write_mode) {
    if (!is_lynx(name))
        return false;
    return write_mode ||
           (copy.name() && run_unpacker(copy, {"pellik", "-format", "lynximage,00", "q7n",
                                               *copy.name(), "-unlynx", as_argument(name)}));
}

} // namespace

void zfile_temporary_t::discard() {
    // The error code keeps remove_all from reporting failure by an exception, which would end the
    // program when thrown from the destructor.
    std::error_code error;
    if (folder)
        fs::remove_all(*folder, error);
    if (error)
        log_error(LOG_DEFAULT, "Cannot unlink `%s': %s", folder->c_str(), error.message().c_str());
    folder.reset();
}

std::optional<std::string> zfile_temporary_t::name() {
    // Until discard or keep is called, the same name comes back each time; zfopen relies on this
    // to find what the unpacker wrote.
    if (!folder)
        folder = platform_create_private_directory();
    return folder ? std::optional(*folder + "/unpacked") : std::nullopt;
}

bool zfile_can_compress(zfile_type_t type) {
    return type == ZFILE_TYPE_GZIP || type == ZFILE_TYPE_BZIP2;
}

zfile_type_t zfile_try_uncompress(const std::string& name, zfile_temporary_t& copy,
                                  bool write_mode) {
    // Archives come before gzip because "a.tar.gz" also ends in ".gz", and gzip would deliver the
    // tar file instead of the image inside it.
    for (const archiver_t& archiver : archivers) {
        if (zfile_try_archive(archiver, name, copy, write_mode))
            return ZFILE_TYPE_ARCHIVE;
    }
    if (zfile_try_gzip(name, copy))
        return ZFILE_TYPE_GZIP;
    if (has_extension(name, ".bz2") && run_into(copy, {"bzip2", "-cd", as_argument(name)}))
        return ZFILE_TYPE_BZIP2;
    if (zfile_try_zipcode(name, copy, write_mode))
        return ZFILE_TYPE_ZIPCODE;
    if (zfile_try_lynx(name, copy, write_mode))
        return ZFILE_TYPE_LYNX;
    if (util_ends_with_nocase(name, ".tzx") &&
        (write_mode || run_into(copy, {"64tzxtap", as_argument(name)})))
        return ZFILE_TYPE_TZX;
    return ZFILE_TYPE_NONE;
}

bool zfile_compress(const std::string& temporary_name, const std::string& given_name,
                    zfile_type_t type, log_t log) {
    // With links followed, it is the real file that is renamed and replaced, and a link to it goes
    // on working.
    const std::string name = util_follow_links(given_name);
    if (!zfile_can_compress(type) || !util_file_is_writable(name))
        return false;
    if (!util_rename_to_backup(name)) {
        log_error(LOG_DEFAULT, "Could not make pre-compression backup.");
        return false;
    }
    const char* program = type == ZFILE_TYPE_GZIP ? "gzip" : "bzip2";
    // With "-c" the program leaves the temporary copy in place, so write_back can still keep it if
    // packing fails.
    if (platform_spawn({program, "-c", temporary_name}, name) != 0) {
        if (!util_restore_backup(name))
            log_error(log, "Could not restore backup file after failed compression.");
        return false;
    }
    // The new file takes over the permissions of the old one, so this must happen before the
    // backup is removed. Failing to do so does not undo the packing.
    const std::string backup = platform_make_backup_filename(name);
    std::error_code ignored;
    fs::permissions(name, fs::status(backup, ignored).permissions(), ignored);
    if (!util_remove_file(backup))
        log_error(log, "Warning: could not remove backup file.");
    return true;
}
