// A unit on the serial bus, spoken to with the bytes that the kernal would send.
#pragma once

#include "media/bus/serial.h"
#include "services/bytes.h"
#include "services/util.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Operations return the bits that would end up in ST.
struct bus_unit_t {
    int unit = 8;

    int open(int channel, std::string_view name) const { return listen(0xf0 | channel, name); }
    int close(int channel) const { return listen(0xe0 | channel, ""); }
    int write(int channel, std::string_view data) const { return listen(0x60 | channel, data); }

    /// Reads up to the end of the file, or `limit` bytes.
    std::string read(int channel, size_t limit = 1 << 21) const {
        serial_attention(u8(0x40 | unit));
        serial_attention(u8(0x60 | channel));
        std::string data;
        for (int result = serial_ok; result == serial_ok && data.size() < limit;) {
            uint8_t byte = 0;
            result = serial_receive_byte(byte);
            if (!(result & ~serial_eof))
                data += static_cast<char>(byte);
        }
        serial_attention(0x5f);
        return data;
    }

    /// Returns the status message without its carriage return.
    std::string status() const {
        const std::string message = read(15);
        return message.substr(0, message.rfind('\r'));
    }

    int code() const { return std::stoi(status()); }

    /// Sends a command, and returns the status that it leaves.
    std::string command(std::string_view line) const {
        write(15, line);
        return status();
    }

    int run(std::string_view line) const { return std::stoi(command(line)); }

    /// Returns the DOS code that saving leaves.
    int save(std::string_view name, std::string_view data, int channel = 1) const {
        if (open(channel, name) == serial_ok) {
            write(channel, data);
            close(channel);
        }
        return code();
    }

    std::optional<std::string> load(std::string_view name, int channel = 0) const {
        if (open(channel, name) != serial_ok)
            return std::nullopt;
        std::string data = read(channel);
        close(channel);
        return data;
    }

    /// Returns a directory as LIST shows it.
    std::vector<std::string> list(std::string_view name = "$") const {
        const std::string program = load(name).value_or("");
        std::vector<std::string> lines;
        for (size_t line = 2; line + 4 < program.size(); line = program.find('\0', line + 4) + 1)
            lines.push_back(util_format("%d %s", get_le16(util_as_bytes(program), line + 2),
                                        program.c_str() + line + 4));
        return lines;
    }

private:
    int listen(int secondary, std::string_view data) const {
        int result = serial_attention(u8(0x20 | unit));
        result |= serial_attention(u8(secondary));
        for (const char byte : data)
            result |= serial_send_byte(u8(byte));
        return result | serial_attention(0x3f);
    }
};
