#include "media/bus/serial.h"

#include "media/upcalls.h"
#include "services/bytes.h"
#include "services/log.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace {

// Under ATN, the top three bits of a byte address a unit and the top four a channel.
constexpr uint8_t listen = 0x20;
constexpr uint8_t talk = 0x40;
constexpr uint8_t unlisten = 0x3f;
constexpr uint8_t untalk = 0x5f;
constexpr uint8_t unit_bits = 0x1f;
/// Units 0 to 30: the address 31 makes LISTEN and TALK into UNLISTEN and UNTALK.
constexpr int unit_count = 31;

constexpr uint8_t secondary_data = 0x60;
constexpr uint8_t secondary_close = 0xe0;
constexpr uint8_t secondary_open = 0xf0;
constexpr uint8_t channel_bits = 0x0f;
/// Data for channel 15, on which devices take their commands.
constexpr uint8_t command_data = secondary_data | 15;

constexpr int last_device_unit = 15;
constexpr size_t max_name_length = 255;

enum class bus_t { serial, ieee488 };

struct fetched_byte_t {
    uint8_t byte = 0;
    int status = serial_ok;
};

struct channel_t {
    enum { closed, name_pending, open } state = closed;
    /// The end of a file is signalled with its last byte, but a device only reports it when asked
    /// for one more. So the bus always reads one byte ahead.
    std::optional<fetched_byte_t> next;
    /// The byte that waits on the IEEE-488 bus for the listener to accept it.
    std::optional<fetched_byte_t> offered;

    void drop_read_ahead() { next = offered = std::nullopt; }
};

constexpr serial_device_t no_device = {
    .read = [](int, uint8_t&, int) { return serial_not_present; },
    .write = [](int, uint8_t, int) { return serial_no_answer; },
    .open = [](int, std::string_view, int) { return serial_not_present; },
    .close = [](int, int) { return serial_not_present; },
    .flush = [](int, int) {},
};

struct serial_t {
    bool in_use = false;
    serial_device_t device = no_device;
    std::array<channel_t, serial_channel_count> channels;
};

struct {
    log_t log = LOG_ERR;
    /// Every unit that a LISTEN or TALK can name.
    std::array<serial_t, unit_count> slots;
    /// The last LISTEN or TALK, and the last secondary address.
    uint8_t device_byte = 0;
    uint8_t secondary_byte = 0;
    /// What has followed an OPEN so far.
    std::string name;
    serial_callback_t attention_callback = nullptr;
    serial_callback_t eof_callback = nullptr;
} state;

/// One unit's channel.
struct addressed_t {
    int unit;
    int number;
    serial_t& slot = state.slots[unit];
    channel_t& channel = slot.channels[number];

    int open(std::string_view name) const {
        channel.state = channel_t::open;
        return slot.device.open(unit, name, number);
    }
    int close() const {
        channel.state = channel_t::closed;
        return slot.device.close(unit, number);
    }
    fetched_byte_t read() const {
        fetched_byte_t fetched;
        fetched.status = slot.device.read(unit, fetched.byte, number);
        return fetched;
    }
    int write(uint8_t byte) const { return slot.device.write(unit, byte, number); }
    void flush() const { slot.device.flush(unit, number); }
};

/// The unit that the last LISTEN or TALK named.
int addressed_unit() {
    return state.device_byte & unit_bits;
}

/// The channel that the bus is addressing.
addressed_t addressed() {
    return {addressed_unit(), state.secondary_byte & channel_bits};
}

bool can_hold_device(int unit) {
    return unit >= 0 && unit <= last_device_unit;
}

int secondary_command() {
    return state.secondary_byte & ~channel_bits;
}

/// On the IEEE-488 bus a true drive answers for itself.
bool is_left_to_true_drive() {
    return drive_is_enabled(addressed_unit());
}

int with_device_byte(int status) {
    return status | state.device_byte << 8;
}

int report_end_of_file(int status) {
    if ((status & serial_eof) && state.eof_callback)
        state.eof_callback();
    return status;
}

int open_named(const addressed_t& to) {
    if (to.channel.state == channel_t::open) {
        log_warning(state.log, "Bogus close?");
        to.close();
    }
    const int status = to.open(std::exchange(state.name, {}));
    if (status != serial_ok) {
        to.close();
        log_error(state.log, "Cannot open file. Status $%02x.", status);
    }
    return status;
}

/// What looked like a name turns out to be data.
int open_unnamed(const addressed_t& to) {
    const int status = to.open({});
    for (const char byte : std::exchange(state.name, {}))
        to.write(u8(byte));
    return status;
}

int serial_command(bus_t bus) {
    const addressed_t to = addressed();
    int status = serial_ok;
    if (secondary_command() == secondary_data) {
        if (to.channel.state ==
            (bus == bus_t::serial ? channel_t::name_pending : channel_t::closed))
            status = open_unnamed(to);
    } else {
        to.channel.drop_read_ahead();
        if (secondary_command() == secondary_close)
            return to.close();
        if (to.channel.state != channel_t::closed)
            status = open_named(to);
    }
    to.flush();
    return status;
}

int parallel_command() {
    if (is_left_to_true_drive())
        return serial_no_answer;
    const int status = serial_command(bus_t::ieee488);
    const bool starts_talking =
        secondary_command() == secondary_data && (state.device_byte & ~unit_bits) == talk;
    if (status != serial_ok || !starts_talking)
        return status;
    // A talker that has nothing to say must not take the bus, so look at its first byte now.
    uint8_t first = 0;
    return lo(parallel_receive_byte(first, true)) & ~serial_eof;
}

void begin_open() {
    const addressed_t to = addressed();
    if (to.channel.state == channel_t::open)
        to.close();
    to.channel.state = channel_t::name_pending;
    state.name.clear();
}

/// Tells whether the byte calls for the secondary command to be run.
bool take_attention_byte(uint8_t byte) {
    // A file name is complete, and so is a command line, when the computer stops sending. A CLOSE
    // has run already, and closing the command channel again would clear what it had to report.
    if (byte == unlisten)
        return secondary_command() == secondary_open || state.secondary_byte == command_data;

    const int addressing = byte & ~unit_bits;
    const int command = byte & ~channel_bits;
    if ((addressing == listen || addressing == talk) && byte != untalk) {
        state.device_byte = byte;
    } else if (command == secondary_open) {
        state.secondary_byte = byte;
        begin_open();
    } else if (command == secondary_data || command == secondary_close) {
        state.secondary_byte = byte;
        return true;
    }
    return false;
}

int presence() {
    return addressed().slot.in_use ? serial_ok : serial_not_present;
}

int report_attention(int status) {
    if (state.attention_callback)
        state.attention_callback();
    return status;
}

} // namespace

void serial_init() {
    if (state.log == LOG_ERR)
        state.log = log_open("Serial");
    state.slots.fill({});
}

bool serial_attach_device(int unit, const serial_device_t& device) {
    if (can_hold_device(unit))
        state.slots[unit] = {true, device};
    return can_hold_device(unit);
}

bool serial_remove_device(int unit) {
    if (!can_hold_device(unit)) {
        log_error(state.log, "Illegal device number %d.", unit);
        return false;
    }
    if (!state.slots[unit].in_use)
        log_error(state.log, "Attempting to remove empty device #%d.", unit);
    state.slots[unit] = {};
    return true;
}

void serial_reset() {
    for (int unit = 0; unit < std::ssize(state.slots); ++unit) {
        for (int number = 0; number < serial_channel_count; ++number) {
            const addressed_t to{unit, number};
            if (to.channel.state != channel_t::closed)
                to.close();
        }
    }
}

void serial_drop_read_ahead(int unit, int channel) {
    if (can_hold_device(unit))
        state.slots[unit].channels[channel].drop_read_ahead();
}

void serial_set_attention_callback(serial_callback_t callback) {
    state.attention_callback = callback;
}

void serial_set_eof_callback(serial_callback_t callback) {
    state.eof_callback = callback;
}

int serial_attention(uint8_t byte) {
    const int status = take_attention_byte(byte) ? serial_command(bus_t::serial) : serial_ok;
    return report_attention(status | presence());
}

int serial_send_byte(uint8_t byte) {
    const addressed_t to = addressed();
    if (!to.slot.in_use || to.channel.state != channel_t::name_pending)
        return to.write(byte);
    if (state.name.size() < max_name_length)
        state.name += static_cast<char>(byte);
    return serial_ok;
}

int serial_receive_byte(uint8_t& byte) {
    const addressed_t from = addressed();
    const auto held = std::exchange(from.channel.next, std::nullopt);
    const fetched_byte_t current = held ? *held : from.read();
    byte = current.byte;
    if (current.status != serial_ok)
        return report_end_of_file(current.status);

    // A device that falls silent sends no byte, so the one before is whole and its time-out comes
    // with the next read.
    const fetched_byte_t next = from.read();
    const bool silent = (next.status & serial_read_timeout) != 0;
    if (next.status == serial_ok || silent)
        from.channel.next = next;
    return silent ? serial_ok : report_end_of_file(next.status);
}

int parallel_attention(uint8_t byte) {
    int status = take_attention_byte(byte) ? parallel_command() : serial_ok;
    status |= presence();
    if (byte == unlisten || byte == untalk)
        state.device_byte = state.secondary_byte = 0;
    return report_attention(with_device_byte(status));
}

int parallel_send_byte(uint8_t byte) {
    return is_left_to_true_drive() ? serial_no_answer : with_device_byte(serial_send_byte(byte));
}

int parallel_receive_byte(uint8_t& byte, bool keep) {
    if (is_left_to_true_drive())
        return serial_no_answer;
    const addressed_t from = addressed();
    auto& next = from.channel.next;
    auto& offered = from.channel.offered;
    if (!offered)
        offered = next ? *std::exchange(next, std::nullopt) : from.read();
    if (!next && offered->status == serial_ok)
        next = from.read();

    byte = offered->byte;
    const int status = next ? next->status : keep ? offered->status : serial_read_timeout;
    if (!keep) {
        offered.reset();
        if (status != serial_ok)
            next.reset();
    }
    return with_device_byte(report_end_of_file(status));
}
