#include "machine/kbd_buf.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "machine/maincpu.h"
#include "machine/memory.h"
#include "services/bytes.h"
#include "services/cmdline.h"

namespace {

constexpr size_t queue_capacity = 16384;

struct {
    uint16_t address = 0;
    uint16_t count_address = 0;
    size_t size = 0;
    clk_t start_clk = 0; ///< 0 while typing is disabled.
    std::string queue;
    std::string pending_text; ///< From "-keybuf", until there is a machine to type it into.
} kbd_buf;

/// Replaces each backslash and two hexadecimal digits with the byte of that value.
std::string decode_escapes(std::string_view text) {
    constexpr size_t escape_size = 3;
    std::string decoded;
    while (!text.empty()) {
        const std::string_view escape = text.substr(0, escape_size);
        uint8_t byte = 0;
        const bool escaped =
            escape.size() == escape_size && escape[0] == '\\' &&
            std::from_chars(escape.begin() + 1, escape.end(), byte, 16).ptr == escape.end();
        decoded += escaped ? static_cast<char>(byte) : text[0];
        text.remove_prefix(escaped ? escape_size : 1);
    }
    return decoded;
}

bool cmdline_keybuf(std::string_view text) {
    kbd_buf.pending_text = decode_escapes(text.substr(0, queue_capacity));
    return true;
}

} // namespace

bool kbd_buf_init_cmdline_options() {
    return cmdline_register_options({
        cmdline_call_with("-keybuf", "<string>", cmdline_keybuf,
                          "Put the specified string into the keyboard buffer"),
    });
}

void kbd_buf_init(uint16_t buffer_address, uint16_t count_address, int size, clk_t start_clk) {
    kbd_buf.address = buffer_address;
    kbd_buf.count_address = count_address;
    kbd_buf.size = size;
    kbd_buf.start_clk = start_clk;
    kbd_buf_feed(std::exchange(kbd_buf.pending_text, {}));
}

bool kbd_buf_feed(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    if (kbd_buf.start_clk == 0 || kbd_buf.queue.size() + text.size() > queue_capacity)
        return false;
    kbd_buf.queue += text;
    kbd_buf_flush();
    return true;
}

void kbd_buf_flush() {
    if (kbd_buf.queue.empty() || maincpu_clk < kbd_buf.start_clk || !kbd_buf_is_empty())
        return;
    // A store can let the VIC-II finish a frame, which flushes again: the keys leave the queue, and
    // the buffer is marked as taken, before the first of them is stored.
    const std::string keys = kbd_buf.queue.substr(0, kbd_buf.size);
    kbd_buf.queue.erase(0, keys.size());
    mem_store(kbd_buf.count_address, u8(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        mem_store(u16(kbd_buf.address + i), u8(keys[i]));
}

bool kbd_buf_is_empty() {
    return mem_read(kbd_buf.count_address) == 0;
}
