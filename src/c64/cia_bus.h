// How the computer's two CIAs sit on its bus. Each access first lets the VIC-II catch up, because
// the cycles that it steals decide in which cycle the access takes place.
#pragma once

#include "c64/io_area.h"
#include "core/cia.h"
#include "machine/maincpu.h"
#include "video/vicii/vic_ii.h"

/// The main CPU, as a CIA with the given interrupt line knows it.
constexpr cia_cpu_t cia_bus_cpu(int int_source, bool raises_nmi) {
    return {.clk = &maincpu_clk,
            .rmw_flag = &maincpu_rmw_flag,
            .alarm_context = &maincpu_alarm_context,
            .clk_guard = &maincpu_clk_guard,
            .int_status = &maincpu_int_status,
            .int_source = int_source,
            .raises_nmi = raises_nmi};
}

/// The VIC-II cannot halt the CPU in the write cycles with which its instruction ends.
inline void cia_bus_before_store() {
    vic_ii_catch_up(maincpu_num_write_cycles[lo(last_opcode_info)]);
}

/// A CIA's page of the I/O area.
template <cia_state_t& cia>
constexpr io_device_t cia_bus_device{
    .read =
        [](uint16_t address) {
            vic_ii_catch_up(0);
            return cia_read(cia, address);
        },
    .peek =
        [](uint16_t address) {
            vic_ii_catch_up(0);
            return cia_peek(cia, address);
        },
    .store = [](uint16_t address, uint8_t value) { cia_store(cia, address, value); },
};
