#include "c64/cia1.h"

#include <span>

#include "c64/cia_bus.h"
#include "machine/joystick_ports.h"
#include "machine/keyboard.h"
#include "video/upcalls.h"

cia_state_t cia1;

namespace {

constexpr size_t standard_rows = 8;
constexpr size_t extra_rows = 3;
constexpr uint8_t light_pen_line = 0x10;

struct {
    bool extra_rows_enabled = false;
    uint8_t extra_rows_select = 0;
} state;

/// Returns the lines on the far side of the matrix that pressed keys connect to a low line of this
/// side, whose levels are `levels`.
unsigned pulled_low(std::span<const uint16_t> keys_by_line, unsigned levels) {
    unsigned pulled = 0;
    for (size_t line = 0; line < keys_by_line.size(); ++line) {
        if (!(levels >> line & 1))
            pulled |= keys_by_line[line];
    }
    return pulled;
}

uint8_t read_pa(cia_state_t& cia) {
    const unsigned joystick = joystick_value[2];
    const unsigned keys = pulled_low(keyboard_matrix.columns, cia.old_pb & ~joystick);
    return u8(cia.old_pa & ~keys & ~joystick);
}

uint8_t read_pb(cia_state_t& cia) {
    const unsigned joystick = joystick_value[1];
    const std::span<const uint16_t> rows = keyboard_matrix.rows;
    unsigned keys = pulled_low(rows.first(standard_rows), cia.old_pa & ~joystick);
    if (state.extra_rows_enabled)
        keys |= pulled_low(rows.subspan(standard_rows, extra_rows), state.extra_rows_select);
    // A pin that is driven high wins against a key, but not against a joystick.
    const unsigned outputs = cia.regs[cia_ddrb];
    return u8(((outputs & cia.regs[cia_prb]) | (~outputs & ~keys)) & ~joystick);
}

void store_pb(cia_state_t& cia, uint8_t value, clk_t clk) {
    if ((value ^ cia.old_pb) & light_pen_line)
        vic_ii_trigger_light_pen(clk);
}

} // namespace

void cia1_init() {
    cia_init(cia1, "CIA1", cia_bus_cpu(CIA1_IRQ_SOURCE, false),
             {.read_pa = read_pa,
              .read_pb = read_pb,
              .store_pb = store_pb,
              .before_store = cia_bus_before_store});
}

void cia1_enable_extra_keyboard_rows(bool enable) {
    state.extra_rows_enabled = enable;
}

void cia1_set_extra_keyboard_rows(uint8_t rows) {
    state.extra_rows_select = rows;
}
