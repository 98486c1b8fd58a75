// The VIC-II (6569, PAL): 312 raster lines of 63 cycles. This is the chip as the rest of the
// computer sees it.
//
// The chip keeps no beam counters: its position is the main CPU's clock modulo a line and a frame.
// It runs from three alarms and stops the CPU by advancing that clock. Pixels are made once a line,
// when the line is over; a register write in mid-line is noted with the place the beam had reached.
#pragma once

#include "core/clk.h"
#include "video/frame_buffer.h"

#include <cstdint>

struct canvas_t;
struct snapshot_t;

/// Registers the chip's settings and its command-line options.
bool vic_ii_init_resources();
bool vic_ii_init_cmdline_options();

/// Powers the chip up and opens its window. Returns null when there is none, as in console mode.
canvas_t* vic_ii_init();

/// Restarts the beam with the CPU's clock. Of the registers only the interrupt mask, the compare
/// line and the light pen's are cleared.
void vic_ii_reset();

/// Releases the frame buffer.
void vic_ii_free();

/// Gives the chip register $D02F, which selects further keyboard rows.
void vic_ii_enable_extended_keyboard_rows(bool enable);

/// Stops or resumes the copying of finished frames to the window.
void vic_ii_set_canvas_refresh(bool enable);

/// Returns the picture as far as it is drawn: 384 columns by 312 lines, each doubled in double
/// size, with the top left of the text screen at column 32 of line 51. It is empty without video.
const frame_buffer_t& vic_ii_frame_buffer();

/// Runs the fetches and line ends that are due before a bus access. A read passes 0, and a write
/// the number of cycles by which it lies behind the CPU's clock.
void vic_ii_catch_up(int cycles);

/// The registers at $D000-$D3FF. A peek gives the value of a read without its effects.
uint8_t vic_ii_read(uint16_t address);
uint8_t vic_ii_peek(uint16_t address);
void vic_ii_store(uint16_t address, uint8_t value);

/// The colour RAM at $D800-$DBFF. It is four bits wide; the upper four read as noise.
uint8_t colorram_read(uint16_t address);
void colorram_store(uint16_t address, uint8_t value);

/// Store into the RAM of the chip's bank once the chip has seen the old contents. The last two
/// serve the pages at $3900 and $3F00 of the bank, whose last bytes the idle state shows.
void vic_ii_store_vbank(uint16_t address, uint8_t value);
void vic_ii_store_vbank_39xx(uint16_t address, uint8_t value);
void vic_ii_store_vbank_3fxx(uint16_t address, uint8_t value);

/// Replaces the 64 KB of RAM that the chip is wired to. (Its bank within them is selected by
/// `vic_ii_set_vbank` of machine/upcalls.h.)
void vic_ii_set_ram_base(uint8_t* base);

/// Latches the beam's position at the given clock, once in a frame.
void vic_ii_trigger_light_pen(clk_t clock);

/// Stops the chip while a snapshot is read. Its own module, or a reset, starts it again.
void vic_ii_unset_raster_alarms();

/// Write and read the snapshot module "VIC-II". Reading needs the CPU's clock already restored.
bool vic_ii_write_snapshot_module(snapshot_t& snapshot);
bool vic_ii_read_snapshot_module(snapshot_t& snapshot);
