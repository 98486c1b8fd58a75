// The keyboard matrix that CIA1 scans. The front end presses and releases keys in a latch, which
// reaches the scanned matrix shortly after the last change, so that keys which belong together (a
// character and its SHIFT) go down in the same cycle.
#pragma once

#include <array>
#include <cstdint>

/// The keys that are down, seen from both sides of the matrix. The C64 has rows 0 to 7 only.
struct keyboard_matrix_t {
    /// Bit c of `rows[r]` is set while the key at row r, column c is down.
    std::array<uint16_t, 16> rows{};
    /// Bit r of `columns[c]` mirrors the same key.
    std::array<uint16_t, 8> columns{};
};

/// The matrix as CIA1 sees it.
extern keyboard_matrix_t keyboard_matrix;

/// Binds the latch's alarm to the main CPU.
void keyboard_init();

/// Presses or releases a key; the matrix follows 1000 cycles after the last change. A position
/// outside the matrix is ignored.
void keyboard_set_key(int row, int column, bool pressed);

/// Releases every key at once.
void keyboard_clear_matrix();

/// Times a change that still waits in the latch afresh, after a reset or a snapshot has moved the
/// main CPU's clock.
void keyboard_clk_changed();
