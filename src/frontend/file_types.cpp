/*
 * Turns a disk or tape image into the listing that the file dialog shows, passing on an empty
 * result when the contents cannot be read.
 */
#include "frontend/file_types.h"

#include "media/image_contents.h"

namespace {

std::optional<std::string> listing_of(const std::optional<image_contents_t>& contents) {
    if (!contents)
        return std::nullopt;
    return image_contents_to_string(*contents);
}

} // namespace

std::optional<std::string> ui_preview_disk(const std::string& path) {
    return listing_of(image_contents_read_disk(path));
}

std::optional<std::string> ui_preview_tape(const std::string& path) {
    return listing_of(image_contents_read_tape(path));
}

std::optional<std::string> ui_preview_disk_or_tape(const std::string& path) {
    // The tape reader runs only if the file gave no disk listing.
    std::optional<std::string> listing = ui_preview_disk(path);
    return listing ? listing : ui_preview_tape(path);
}
