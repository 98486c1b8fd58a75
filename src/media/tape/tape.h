// The machine's one tape. A T64 archive is served at once through two kernal traps. A TAP image
// goes into the datasette, and the traps make way for the kernal's own tape routines.
#pragma once

#include <optional>
#include <string>

/// Puts the traps in place.
void tape_init();

/// Replaces the tape. If the file is neither a T64 nor a TAP, the old one stays.
bool tape_attach_image(const std::string& name);

/// Takes the tape out, if there is one. False if its file could not be closed whole.
bool tape_detach_image();

std::optional<std::string> tape_get_file_name();
