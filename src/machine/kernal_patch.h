// Turning the kernal image into another of its four revisions: 0, 3, 67 (the SX-64) and 100 (the
// 4064). The code and texts in which they differ are Commodore's, so they are taken from the user's
// own image of the wanted revision, "kernal-rev0" to "kernal-rev100" on the search path.

#pragma once

#include <cstdint>

/// Where a kernal keeps the number of its revision.
constexpr uint16_t kernal_revision_address = 0xFF80;

/// Register "KernalRev" and its option.
bool kernal_patch_init_resources();
bool kernal_patch_init_cmdline_options();

/// Patches the image to the revision that "KernalRev" names, if it names one. What stands in the
/// way is logged, and the image then stays as it is.
void kernal_patch_apply();
