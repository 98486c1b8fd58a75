// The computer's side of the virtual devices: a table of the devices on units 0 to 15, and the
// LISTEN, TALK and secondary-address protocol that turns bus bytes into their open, read, write and
// close. The bytes come from the kernal traps (serial_traps.h) or from the IEEE-488 bus.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int serial_channel_count = 16;

// The bits of the kernal's status byte ST, in which every operation here answers.
constexpr int serial_ok = 0x00;
constexpr int serial_write_timeout = 0x01;
constexpr int serial_read_timeout = 0x02;
constexpr int serial_eof = 0x40;
constexpr int serial_not_present = 0x80;
constexpr int serial_no_answer = serial_not_present | serial_read_timeout | serial_write_timeout;

/// A device refuses by staying silent, and gives the reason on its command channel.
constexpr int serial_refused = serial_read_timeout;

/// What a device's `read` does when asked for a byte past the last one.
inline int serial_end_of_file(uint8_t& byte) {
    byte = 199;
    return serial_eof;
}

/// What a device does when it is spoken to.
struct serial_device_t {
    int (*read)(int unit, uint8_t& byte, int channel);
    int (*write)(int unit, uint8_t byte, int channel);
    int (*open)(int unit, std::string_view name, int channel);
    int (*close)(int unit, int channel);
    /// Ends a transfer; this is where a device runs the command it was sent.
    void (*flush)(int unit, int channel);
};

/// Empties the table.
void serial_init();

/// Puts a device on a unit from 0 to 15, with all channels closed, in place of what was there.
bool serial_attach_device(int unit, const serial_device_t& device);

/// Takes a unit's device off the bus, without closing its channels. It fails for any other number.
bool serial_remove_device(int unit);

/// Closes every open channel of every device.
void serial_reset();

/// Forgets the bytes fetched ahead from a channel, after the device has changed what it delivers.
void serial_drop_read_ahead(int unit, int channel);

/// Autostart follows a LOAD through these; null removes a hook, and a hook may do that itself.
using serial_callback_t = void (*)();
void serial_set_attention_callback(serial_callback_t callback);
void serial_set_eof_callback(serial_callback_t callback);

// The serial bus.

/// Takes a byte that was sent under ATN.
int serial_attention(uint8_t byte);

int serial_send_byte(uint8_t byte);

/// The last byte of a file comes with `serial_eof`.
int serial_receive_byte(uint8_t& byte);

// The IEEE-488 bus. Bits 8-15 of a result hold the LISTEN or TALK byte that is in force.

int parallel_attention(uint8_t byte);

int parallel_send_byte(uint8_t byte);

/// With `keep`, the byte stays on offer and the next call delivers it again.
int parallel_receive_byte(uint8_t& byte, bool keep);
