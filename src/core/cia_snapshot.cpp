// The snapshot module of a CIA.

#include "core/cia_internal.h"
#include "services/bytes.h"

namespace {

constexpr snapshot_version_t module_version{1, 2};
constexpr snapshot_version_t with_timer_states{1, 1};
constexpr snapshot_version_t with_shift_register{1, 2};

// The bits of `outputs`.
constexpr uint8_t ta_out = 0x04;
constexpr uint8_t tb_out = 0x08;
constexpr uint8_t ta_toggle = 0x40;
constexpr uint8_t tb_toggle = 0x80;

// The bits of `tod_flags`.
constexpr uint8_t tod_latched = 0x01;
constexpr uint8_t tod_stopped = 0x02;

// An age of 0 to 120 is stored as 128 to 248, which fits a byte and leaves 0 free for no recent
// read.
constexpr clk_t max_icr_read_age = 120;
constexpr uint8_t icr_read_age_bias = 128;

/// From its edge, an NMI needs two cycles to be seen and seven to be entered.
constexpr clk_t nmi_service_cycles = 2 + 7;

/// The fields that the module stores in another form than the chip.
struct packed_t {
    uint8_t outputs = 0;
    // Twice `sdr_count`, so 8 bits still to shift are stored as 16. Halving an odd value on
    // reading drops the half bit.
    uint8_t half_bits_left = 0;
    uint8_t icr_read_age = 0; ///< With its bias; 0 for no recent read.
    uint8_t tod_flags = 0;
    clk_t cycles_to_tod_tick = 0;
};

// Serves both writing and reading, so the order of these calls is the module's layout and the two
// directions cannot drift apart. On reading, plain fields land directly in the chip, while
// `packed` still has to go through `unpack`.
void transfer(snapshot_module_t& m, cia_state_t& cia, packed_t& packed) {
    for (const cia_register_t reg : {cia_pra, cia_prb, cia_ddra, cia_ddrb})
        snapshot_module_byte(m, cia.regs[reg]);
    snapshot_module_word(m, cia.ta.cnt);
    snapshot_module_word(m, cia.tb.cnt);
    snapshot_module_byte_array(m, cia.tod.time);
    for (const cia_register_t reg : {cia_sdr, cia_icr, cia_cra, cia_crb})
        snapshot_module_byte(m, cia.regs[reg]);
    snapshot_module_word(m, cia.ta.latch);
    snapshot_module_word(m, cia.tb.latch);
    snapshot_module_byte(m, cia.icr);
    snapshot_module_byte(m, packed.outputs);
    snapshot_module_byte(m, packed.half_bits_left);
    snapshot_module_byte_array(m, cia.tod.alarm_time);
    snapshot_module_byte(m, packed.icr_read_age);
    snapshot_module_byte(m, packed.tod_flags);
    snapshot_module_byte_array(m, cia.tod.latch);
    snapshot_module_dword(m, packed.cycles_to_tod_tick);
    // A 1.0 module ends before this point, and the reader then derives the state words from the
    // control registers.
    if (m.version >= with_timer_states) {
        snapshot_module_word(m, cia.ta.state);
        snapshot_module_word(m, cia.tb.state);
    }
    // Reading a module older than 1.2 leaves both fields as the reset before it set them.
    if (m.version >= with_shift_register) {
        snapshot_module_byte(m, cia.shift_reg);
        snapshot_module_byte(m, cia.sdr_valid);
    }
}

// Takes the flip-flops and `out` bits as they stand, so the timers must already have been advanced
// to `now`.
packed_t pack(const cia_state_t& cia, clk_t now) {
    // A clock of 0 means no read, and needs its own test below: early in a run, `now - 0` would
    // itself pass for a recent age.
    const clk_t age = now - cia.icr_read_clk;
    const bool recently_read = cia.icr_read_clk != 0 && age <= max_icr_read_age;
    return {
        .outputs = u8((cia.ta.toggle ? ta_toggle : 0) | (cia.tb.toggle ? tb_toggle : 0) |
                      (cia.ta.state & cia_timer_t::out ? ta_out : 0) |
                      (cia.tb.state & cia_timer_t::out ? tb_out : 0)),
        .half_bits_left = u8(cia.sdr_count * 2),
        .icr_read_age = u8(recently_read ? icr_read_age_bias + age : 0),
        .tod_flags = u8((cia.tod.latched ? tod_latched : 0) | (cia.tod.stopped ? tod_stopped : 0)),
        .cycles_to_tod_tick = alarm_clk(cia.alarm_tod) - now,
    };
}

void unpack(cia_state_t& cia, const packed_t& packed, clk_t now) {
    cia.ta.toggle = packed.outputs & ta_toggle;
    cia.tb.toggle = packed.outputs & tb_toggle;
    cia.sdr_count = packed.half_bits_left / 2;
    // A stored 130 means a read two cycles before `now`.
    cia.icr_read_clk = packed.icr_read_age ? now - (packed.icr_read_age - icr_read_age_bias) : 0;
    cia.tod.latched = packed.tod_flags & tod_latched;
    cia.tod.stopped = packed.tod_flags & tod_stopped;
    // The module holds a distance rather than a clock, so the tick keeps its place whatever the
    // CPU's clock reads.
    alarm_set(cia.alarm_tod, now + packed.cycles_to_tod_tick);
}

/// For a module without state words, takes the pipeline to have settled on the control register.
void derive_state(cia_timer_t& timer, uint8_t control, bool counts_cycles) {
    // With all count stages filled, a timer that counts cycles is `steady`: a counter of 5
    // underflows five cycles on.
    cia_timer_set_control(timer, control, counts_cycles);
    if (control & cr_start)
        timer.state |= cia_timer_t::cnt2 | cia_timer_t::cnt3 | cia_timer_t::cnt4;
    // `settled` accepts the one-shot bits only all together or not at all, so both later stages
    // join the one that the register sets.
    if (control & cr_oneshot)
        timer.state |= cia_timer_t::oneshot0 | cia_timer_t::oneshot;
}

/// The CPU's module has restored the clock at which the line fell.
void restore_line(const cia_state_t& cia, clk_t now) {
    // Relies on `nmi_clk` and the CPU's clock, so the CPU's module has to be read before this one.
    cpu_int_status_t& status = *cia.cpu.int_status;
    const bool asserted = cia.icr & icr_interrupt;
    if (!cia.cpu.raises_nmi) {
        interrupt_set_irq_noclk(status, cia.cpu.int_source, asserted);
        return;
    }
    // With `nmi_clk` at 1000, the request stays pending up to clock 1008 and is dropped from 1009
    // on. Otherwise `cpu6502_take_interrupt` would enter the handler a second time for the same
    // edge. The request has to be dropped after this call, not before it.
    interrupt_set_nmi_noclk(status, cia.cpu.int_source, asserted);
    // The line stays low until the flags are read, but its edge has been served by now.
    if (asserted && now >= status.nmi_clk + nmi_service_cycles)
        status.global_pending_int &= ~IK_NMI;
}

} // namespace

bool cia_write_snapshot_module(cia_state_t& cia, snapshot_t& snapshot) {
    cia_peek(cia, cia_icr); // brings the timers and their flags up to date
    packed_t packed = pack(cia, *cia.cpu.clk);
    snapshot_module_t m = snapshot_module_create(snapshot, cia.name, module_version);
    transfer(m, cia, packed);
    return snapshot_module_close(m);
}

// A module that is absent or does not fit leaves the chip untouched; a failure after that leaves
// it reset.
bool cia_read_snapshot_module(cia_state_t& cia, snapshot_t& snapshot) {
    std::optional<snapshot_module_t> m = snapshot_module_open(snapshot, cia.name);
    if (!m)
        return false;
    if (!snapshot_module_fits(*m, module_version, snapshot_rule_t::same_major, cia.log))
        return false;

    // `transfer` overwrites only what the module's version contains, so the reset supplies the
    // rest.
    cia_reset(cia);
    packed_t packed;
    transfer(*m, cia, packed);
    // `transfer` reports no errors, so the result of closing decides whether the fields count. The
    // second reset discards those already read.
    if (!snapshot_module_close(*m)) {
        cia_reset(cia);
        return false;
    }

    const clk_t now = *cia.cpu.clk;
    unpack(cia, packed, now);
    // The port outputs are not stored but follow from the registers: data $01 with direction $03
    // gives $FD.
    cia.old_pa = cia_port_output(cia.regs[cia_pra], cia.regs[cia_ddra]);
    cia.old_pb = cia_port_output(cia.regs[cia_prb], cia.regs[cia_ddrb]);
    if (m->version < with_timer_states) {
        derive_state(cia.ta, cia.regs[cia_cra], cra_counts_cycles(cia.regs[cia_cra]));
        derive_state(cia.tb, cia.regs[cia_crb], crb_counts_cycles(cia.regs[cia_crb]));
    }
    for (cia_timer_unit_t* timer : {&cia.ta, &cia.tb}) {
        // The state word indexes a table of `all_bits + 1` entries, and scheduling may already
        // look it up, so stray high bits from the module must go first.
        timer->state &= cia_timer_t::all_bits;
        // Alarms are not stored either. One is set here even if nobody needs the underflow; the
        // alarm's handler then does not renew it.
        cia_schedule(*timer);
    }
    restore_line(cia, now);
    return true;
}
