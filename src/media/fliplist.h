// Flip lists: a ring of disk images for each of units 8 and 9, so that a program on several disks
// gets its next one with a single command. Other units have no ring, and nothing happens for them.
#pragma once

#include <optional>
#include <string>

/// Notes the image that was attached last.
void fliplist_set_current(int unit, const std::string& name);

/// Makes that image the head of its unit's ring.
void fliplist_add_image();

/// Removes the first image of that name, or the head if no name is given.
void fliplist_remove(int unit, const std::optional<std::string>& name = std::nullopt);

/// Turns the ring by one place and attaches the new head. It fails only if the attach does.
bool fliplist_flip(int unit, bool forward);

std::optional<std::string> fliplist_get_head(int unit);
std::optional<std::string> fliplist_get_next(int unit);
std::optional<std::string> fliplist_get_prev(int unit);
