// Where the kernal keeps the variables that the traps, autostart and the keyboard buffer share
// with it.
#pragma once

#include <cstdint>

constexpr uint16_t kernal_status = 0x90; ///< ST.
constexpr uint16_t kernal_verify_flag = 0x93;
constexpr uint16_t kernal_byte_to_send = 0x95;
constexpr uint16_t kernal_received_byte = 0xA4;
constexpr uint16_t kernal_load_start = 0xAC;
constexpr uint16_t kernal_load_end = 0xAE;
constexpr uint16_t kernal_tape_buffer_pointer = 0xB2;
constexpr uint16_t kernal_block_start = 0xC1;
constexpr uint16_t kernal_key_count = 0xC6;
constexpr uint16_t kernal_cursor_off = 0xCC; ///< 0 while the kernal waits for a key.
constexpr uint16_t kernal_line_pointer = 0xD1;
constexpr uint16_t kernal_cursor_column = 0xD3;
constexpr uint16_t kernal_last_column = 0xD5;
constexpr uint16_t kernal_key_buffer = 0x0277;
constexpr uint16_t kernal_saved_irq_vector = 0x029F; ///< Kept while the tape has the interrupt.

constexpr int kernal_key_buffer_size = 10;
