// The commands that show, search and change memory. The displays go on from the dot when they get
// no address, and leave it behind what they have shown.

#pragma once

#include "monitor/radix.h"
#include "monitor/space.h"

#include <cstdint>
#include <span>

/// Shows bytes as numbers, and beside them as ASCII.
void mon_show_memory(mon_radix_t radix, const mon_bounds_t& bounds);

/// Shows bytes as PETSCII text.
void mon_show_text(const mon_bounds_t& bounds);

/// Draws memory as characters or sprites.
void mon_show_bits(const mon_bounds_t& bounds, int bits_per_row, int rows);

/// Shows the registers of the VIC-II, the CIAs and the SID.
void mon_show_io();

/// Lists the bytes in which a range differs from the one at `other`.
void mon_compare(const mon_bounds_t& bounds, mon_address_t other);

/// Lists the places at which the data, which is not empty, lies within a range.
void mon_hunt(const mon_bounds_t& bounds, std::span<const uint8_t> data);

/// Repeats the data, which is not empty, through a range.
void mon_fill(const mon_bounds_t& bounds, std::span<const uint8_t> data);

/// Copies a range, which may overlap its destination.
void mon_move(const mon_bounds_t& bounds, mon_address_t destination);
