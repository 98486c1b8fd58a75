// What a SID engine is given when it opens.
#pragma once

#include "sound/sid/registers.h"

struct sid_setup_t {
    int sample_rate = 0;
    int cycles_per_second = 0;
    sid_model_t model = sid_model_t::mos6581;
    bool filters = true;
    sid_registers_t registers{}; ///< The values last written by the CPU.
};
