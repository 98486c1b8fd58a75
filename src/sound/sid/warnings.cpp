/*
 * Maps each kind of warning to a text and a number on one log channel, which keeps track of what
 * was already written until it is reset.
 */
#include "sound/sid/warnings.h"

#include "services/log.h"

namespace {

warn_t channel{"SID"};

const char* text_of(sid_warning_t warning) {
    using enum sid_warning_t;
    // There is no default case, so that a compiler can point out an enumerator without a text. The
    // empty string below serves values outside the enumeration.
    switch (warning) {
    case filters_used: return "program uses filters";
    case filters_disabled: return "filters are disabled";
    case hard_sync: return "program uses hard sync";
    case ring_modulation: return "program uses ring modulation";
    case combined_waveforms: return "program combines waveforms";
    case pulse_with_triangle: return "program combines pulse and triangle waveforms";
    case pulse_with_sawtooth: return "program combines pulse and sawtooth waveforms";
    case read_without_sound: return "program reading sid-registers (no sound)";
    case osc3_read: return "program reading osc3 register";
    case env3_read: return "program reading env3 register";
    case psid_registers: return "program uses PSID registers (not supported)";
    }
    return "";
}

} // namespace

void sid_warn(sid_warning_t warning) {
    // The two about the filters count as one.
    const sid_warning_t number =
        warning == sid_warning_t::filters_disabled ? sid_warning_t::filters_used : warning;
    // The text follows the warning as given, so whichever of the filter pair comes first is the
    // one logged.
    warn(channel, static_cast<int>(number), "%s", text_of(warning));
}

void sid_warnings_reset() {
    warn_reset(channel);
}
