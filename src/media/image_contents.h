// The directory of an image that is not attached, for the preview in the file dialog. Names and
// types stay in PETSCII until the listing is turned into text.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct image_contents_file_t {
    std::string name;
    /// The five characters of a directory line, such as " PRG<".
    std::string type;
    /// The length in blocks.
    int size = 0;
};

struct image_contents_t {
    std::string name;
    std::string id;
    /// Tapes have no such count.
    std::optional<int> blocks_free;
    std::vector<image_contents_file_t> files;
};

/// Returns nothing for a file that is no disk image, and for a directory that loops or breaks off.
std::optional<image_contents_t> image_contents_read_disk(const std::string& file_name);

/// Returns nothing for a file that is no T64 archive.
std::optional<image_contents_t> image_contents_read_tape(const std::string& file_name);

/// Returns the listing in ASCII, each line ended by a newline.
std::string image_contents_to_string(const image_contents_t& contents);
