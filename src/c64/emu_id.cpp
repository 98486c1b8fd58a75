/*
 * Keeps the identification block and the switch that makes it visible. The I/O area calls
 * emu_id_read only after emu_id_answers has agreed, so the read does no range check.
 */
#include "c64/emu_id.h"

#include "machine/cartridge/expansion_port.h"
#include "services/bytes.h"
#include "services/cmdline.h"
#include "services/resources.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr uint16_t block_start = 0xDFA0;
constexpr uint16_t block_last = 0xDFFF;
using block_t = std::array<uint8_t, block_last - block_start + 1>;

/// A text, padded with zeros; then the version, major and minor; then the signature.
constexpr block_t initial_block() {
    constexpr std::string_view text = "A PAL C64 EMULATOR, VERSION 1.1\rBY ITS DEVELOPERS\r";
    constexpr std::array<uint8_t, 4> tail = {1, 1, 'E', 'M'};
    block_t block{};
    // The text's 50 characters are followed by 42 zeros, and the tail fills $DFFC-$DFFF. A longer
    // text must stay within 92 characters.
    std::ranges::copy(text, block.begin());
    std::ranges::copy(tail, block.end() - tail.size());
    return block;
}

struct {
    int enabled = 0;
    block_t block = initial_block();
} state;

bool set_emu_id(int value) {
    // Only the change from off to on is refused while a cartridge is attached; switching off works
    // regardless.
    if (value != 0 && state.enabled == 0 && cartridge_attached())
        return false;
    state.enabled = value != 0;
    return true;
}

} // namespace

bool emu_id_init_resources() {
    return resources_register({{"EmuID", 0, state.enabled, set_emu_id}});
}

bool emu_id_init_cmdline_options() {
    return cmdline_register_options({
        cmdline_set("-emuid", "EmuID", 1, "Enable emulator identification"),
        cmdline_set("+emuid", "EmuID", 0, "Disable emulator identification"),
    });
}

bool emu_id_answers(uint16_t address) {
    // There is no upper check: the caller must pass an address no higher than $DFFF.
    return state.enabled != 0 && address >= block_start;
}

uint8_t emu_id_read(uint16_t address) {
    // Flips before it answers, so the first read gives $B2, the complement of "M", and the second
    // $4D.
    if (address == block_last)
        state.block.back() = u8(~state.block.back());
    return state.block[address - block_start];
}
