// The part of Ocean's game cartridges that Fun Play's have too.
#pragma once

#include <cstdint>

/// Selects a bank, and the mode that the value written to the register asks for.
void ocean_select_bank(int bank, uint8_t value);
