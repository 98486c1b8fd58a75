// Notes in the log about what a program does with the SID that is emulated only roughly or not at
// all. Each is written once between two resets.
#pragma once

enum class sid_warning_t {
    filters_used,
    filters_disabled,
    hard_sync,
    ring_modulation,
    combined_waveforms,
    pulse_with_triangle,
    pulse_with_sawtooth,
    read_without_sound,
    osc3_read,
    env3_read,
    psid_registers,
};

void sid_warn(sid_warning_t warning);

/// Lets every warning appear once more.
void sid_warnings_reset();
