// The parts of the Action Replay that other freezers have copied.
#pragma once

#include <cstdint>

/// The bits of the control register.
namespace action_replay_control {
constexpr uint8_t game = 0x01;
constexpr uint8_t no_exrom = 0x02;
constexpr uint8_t bank_1 = 0x08; ///< The lower of the two bits of the bank number.
constexpr uint8_t ram = 0x20;
constexpr uint8_t end_freeze = 0x40;
} // namespace action_replay_control

/// Writes the control register.
void action_replay_store_control(uint8_t value);

/// I/O2 shows the last page of whatever ROML shows.
uint8_t action_replay_read_io2(uint8_t offset);
void action_replay_store_io2(uint8_t offset, uint8_t value);
