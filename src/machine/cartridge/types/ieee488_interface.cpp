// Commodore's IEEE-488 interface: 4 KB of ROM, and in I/O2 the TPI that drives the bus and EXROM.

#include "machine/cartridge/hardware.h"
#include "machine/upcalls.h"

const cartridge_hardware_t ieee488_interface_hardware{
    .raw_size = 0x1000,
    .start = {cartridge_mode_t::rom_8k},
    .read_io2 = tpi_read,
    .store_io2 = tpi_store,
};
