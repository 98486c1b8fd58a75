// What the chips of a drive are connected to. Each function binds one unit's instances to its
// processor and to the buses or the mechanism behind them.

#pragma once

struct drive_t;

/// The interrupt sources of a drive's processor.
constexpr int via1_irq_source = 0;
constexpr int via2_irq_source = 1;
constexpr int drive_cia_irq_source = 2;
constexpr int riot2_irq_source = 4;

/// VIA1 faces the computer: the serial bus and the parallel cable, or the 2031's IEEE-488 bus.
void via1_init(drive_t& unit);

/// Tells a 2031 that ATN has changed on the IEEE-488 bus.
void via1_set_atn(drive_t& unit, bool asserted);

/// VIA2 is the disk controller of the GCR mechanism.
void via2_init(drive_t& unit);

/// The 1581's CIA serves the serial bus and the LED. The 1571's has nothing connected.
void drive_cias_init(drive_t& unit);
void drive_cias_reset(drive_t& unit);

/// Puts out the ports of a 1581's CIA that has been restored from a snapshot.
void cia1581_restore_ports(drive_t& unit);

/// RIOT1 carries the data lines of the IEEE-488 bus, and RIOT2 its control lines and the LEDs.
void drive_riots_init(drive_t& unit);

/// Tells a 1001, 8050 or 8250 that ATN has changed on the IEEE-488 bus.
void riot2_set_atn(drive_t& unit, bool asserted);
