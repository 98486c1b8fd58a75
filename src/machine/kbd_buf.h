// Typing without the matrix: text waits in a queue and goes into the kernal's keyboard buffer,
// a bufferful at a time, whenever the kernal has emptied it. The queue survives resets.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/clk.h"

/// Registers "-keybuf".
bool kbd_buf_init_cmdline_options();

/// Tells where the kernal keeps its buffer and the count of keys in it, how many keys it holds, and
/// from which clock on it is ready for them; a `start_clk` of 0 disables typing. Queues the text of
/// "-keybuf".
void kbd_buf_init(uint16_t buffer_address, uint16_t count_address, int size, clk_t start_clk);

/// Queues PETSCII text and flushes. Fails, queueing nothing, if typing is disabled or the text does
/// not fit as a whole.
bool kbd_buf_feed(std::string_view text);

/// Moves the next keys into the kernal's buffer if that is empty. Called once per frame.
void kbd_buf_flush();

/// Tells whether the kernal's buffer is empty; the queue is not looked at.
bool kbd_buf_is_empty();
