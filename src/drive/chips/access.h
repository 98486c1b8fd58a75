// What the VIA and the RIOT have in common: their ports, and their view of the processor's
// accesses.

#pragma once

#include "core/clk.h"
#include "services/bytes.h"

#include <cstdint>

/// Returns a port's outputs from its register, together with `inputs` on its other pins.
constexpr uint8_t chip_port(uint8_t output_register, uint8_t direction, uint8_t inputs) {
    return u8((output_register & direction) | (inputs & ~direction));
}

struct chip_access_t {
    clk_t read_clk = 0;
    clk_t read_offset = 0; ///< Counts the further reads made at `read_clk`.
    uint8_t last_read = 0;

    /// Returns the cycle of a read. The reads of one fetch share a clock, but follow each other.
    clk_t begin_read(clk_t clk) {
        if (clk <= read_clk)
            return read_clk + ++read_offset;
        read_offset = 0;
        return read_clk = clk;
    }

    /// Makes a store. In the cycle before it, a read-modify-write instruction has written back the
    /// value that it read.
    void store(clk_t& clk, int& rmw_flag, uint8_t value, auto write) const {
        if (rmw_flag != 0) {
            rmw_flag = 0;
            --clk;
            write(last_read);
            ++clk;
        }
        write(value);
    }

    void rebase(clk_t sub) { read_clk = read_clk > sub ? read_clk - sub : 0; }
};
