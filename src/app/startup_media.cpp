/*
 * Puts the images named on the command line into the running machine's devices. The autostart
 * image goes first, then the disks by unit, then the tape, and a disk or tape that is refused does
 * not keep the rest from being tried.
 */
#include "app/startup_media.h"

#include <cctype>

#include "app/options.h"
#include "media/attach.h"
#include "media/autostart.h"
#include "media/tape/tape.h"
#include "services/bytes.h"
#include "services/charset.h"
#include "services/file.h"
#include "services/log.h"
#include "services/util.h"

namespace {

// "$" and hex digits stand for a character that cannot be typed; a zero ends the name.
std::string decode_hex_escapes(std::string_view text) {
    std::string name;
    while (!text.empty()) {
        char c = text.front();
        text.remove_prefix(1);
        if (c == '$') {
            // The cast matters because PETSCII has codes above $7F, and isxdigit is undefined for
            // a negative char. A "$" with no hex digit behind it yields zero, so "AB$XY" ends as
            // "AB".
            const bool has_digits = !text.empty() && std::isxdigit(u8(text.front()));
            c = static_cast<char>(has_digits ? *util_string_to_long(text, 16) : 0);
        }
        if (c == '\0')
            break;
        name += c;
    }
    return name;
}

// "image:name" picks a program from the image, unless the colon is part of the file's own name.
void autostart(const std::string& argument) {
    const size_t colon = argument.rfind(':');
    const std::string image = argument.substr(0, colon);
    // Only the last colon can split, and only if the part before it is a file. "games.d64:intro"
    // starts "intro" from "games.d64" if that file exists; otherwise the whole text is taken as
    // one file name.
    if (colon == std::string::npos || !util_file_exists(image)) {
        autostart_autodetect(argument);
        return;
    }
    const std::string typed = argument.substr(colon + 1);
    // Escapes are decoded after the conversion, so that a code given in hex reaches the name
    // unconverted.
    autostart_autodetect(
        image, decode_hex_escapes(charset_convert_string(typed, charset_conversion_t::to_petscii)));
}

} // namespace

void attach_startup_media() {
    if (main_options.autostart_image_name)
        autostart(*main_options.autostart_image_name);
    for (const int unit : disk_units) {
        // Unit 8 uses entry 0 and unit 11 entry 3; the array has no room for a further unit.
        const auto& disk = main_options.startup_disk_image_names[unit - first_disk_unit];
        if (disk && !file_system_attach_disk(unit, *disk))
            log_error(LOG_DEFAULT, "Cannot attach disk image `%s' to unit %d.", disk->c_str(),
                      unit);
    }
    const auto& tape = main_options.startup_tape_image_name;
    if (tape && !tape_attach_image(*tape))
        log_error(LOG_DEFAULT, "Cannot attach tape image `%s'.", tape->c_str());
}
