// The drive models, and the facts in which they differ.

#pragma once

#include <array>
#include <cstddef>

/// A drive's type is its model number. A number read from outside is checked with
/// `drive_type_is_known`.
enum drive_type_t : int {
    DRIVE_TYPE_NONE = 0,
    DRIVE_TYPE_1541 = 1541,
    DRIVE_TYPE_1541II = 1542,
    DRIVE_TYPE_1571 = 1571,
    DRIVE_TYPE_1581 = 1581,
    DRIVE_TYPE_2031 = 2031,
    DRIVE_TYPE_1001 = 1001,
    DRIVE_TYPE_8050 = 8050,
    DRIVE_TYPE_8250 = 8250,
};

/// The DOS ROM images. The 8050 and 8250 run the 1001's.
enum drive_dos_t { dos_1541, dos_1541ii, dos_1571, dos_1581, dos_2031, dos_1001, dos_count };

/// The peripheral buses, as bits of a set.
constexpr int bus_serial = 1;
constexpr int bus_ieee488 = 2;

/// The chips around the processor.
enum class drive_board_t {
    none,
    vias,         ///< Two VIAs, one of them on a GCR mechanism.
    vias_and_cia, ///< The same, with a CIA and a WD1770.
    cia,          ///< A CIA and a WD1770.
    riots,        ///< Two RIOTs, and a disk controller behind shared RAM.
};

struct drive_model_t {
    int type;
    const char* name; ///< As the JAM message shows it.
    int bus;
    drive_board_t board;
    drive_dos_t dos;
    size_t rom_size;
    size_t ram_size;

    [[nodiscard]] constexpr bool has_vias() const {
        return board == drive_board_t::vias || board == drive_board_t::vias_and_cia;
    }
    [[nodiscard]] constexpr bool has_riots() const { return board == drive_board_t::riots; }
    [[nodiscard]] constexpr bool is_dual() const {
        return type == DRIVE_TYPE_8050 || type == DRIVE_TYPE_8250;
    }
    [[nodiscard]] constexpr bool has_green_led() const {
        return type == DRIVE_TYPE_1541II || type == DRIVE_TYPE_1581;
    }
};

inline constexpr std::array<drive_model_t, 9> drive_models{{
    {DRIVE_TYPE_NONE, "  Drive", bus_serial, drive_board_t::none, dos_count, 0, 0x800},
    {DRIVE_TYPE_1541, "  1541", bus_serial, drive_board_t::vias, dos_1541, 0x4000, 0x800},
    {DRIVE_TYPE_1541II, "1541-II", bus_serial, drive_board_t::vias, dos_1541ii, 0x4000, 0x800},
    {DRIVE_TYPE_1571, "  1571", bus_serial, drive_board_t::vias_and_cia, dos_1571, 0x8000, 0x800},
    {DRIVE_TYPE_1581, "  1581", bus_serial, drive_board_t::cia, dos_1581, 0x8000, 0x2000},
    {DRIVE_TYPE_2031, "  2031", bus_ieee488, drive_board_t::vias, dos_2031, 0x4000, 0x800},
    {DRIVE_TYPE_1001, "  1001", bus_ieee488, drive_board_t::riots, dos_1001, 0x4000, 0x1100},
    {DRIVE_TYPE_8050, "  8050", bus_ieee488, drive_board_t::riots, dos_1001, 0x4000, 0x1100},
    {DRIVE_TYPE_8250, "  8250", bus_ieee488, drive_board_t::riots, dos_1001, 0x4000, 0x1100},
}};

/// Returns the model of a type, and that of no drive for a number that is no type.
constexpr const drive_model_t& drive_model(int type) {
    for (const drive_model_t& model : drive_models) {
        if (model.type == type)
            return model;
    }
    return drive_models.front();
}

/// Tells whether a number is a drive type or `DRIVE_TYPE_NONE`.
constexpr bool drive_type_is_known(int type) {
    return drive_model(type).type == type;
}
