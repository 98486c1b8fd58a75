/*
 * Holds the tape that is attached, which is either a T64 archive or a TAP image, never both. An
 * archive has no signal, so traps in the kernal take the place of its tape routines: one finds the
 * next file and hands over its header, the other then copies that file's bytes to memory. A TAP
 * image goes to the deck instead, and the traps are removed so that the kernal reads the pulses
 * itself. Initialisation must come first, as it opens the log and adds the traps.
 */
#include "media/tape/tape.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "machine/kernal_variables.h"
#include "machine/maincpu.h"
#include "machine/memory.h"
#include "machine/traps.h"
#include "media/tape/datasette.h"
#include "media/tape/t64.h"
#include "media/tape/tap.h"
#include "services/bytes.h"
#include "services/log.h"

namespace {

constexpr uint8_t header_type_program = 1;
constexpr uint8_t header_type_end_of_tape = 5;
constexpr uint8_t command_read_block = 0x0E;
constexpr uint8_t status_block_error = 0x10;
constexpr uint8_t status_end_of_file = 0x40;
constexpr uint8_t stop_key = 3;

struct {
    log_t log = LOG_ERR;
    std::optional<t64_t> t64;
    std::optional<tap_t> tap;
} state;

// Tells the kernal that there is no interrupt vector to put back.
void clear_saved_irq_vector() {
    mem_store(kernal_saved_irq_vector, 0);
    mem_store(kernal_saved_irq_vector + 1, 0);
}

// Looks through the waiting keys without taking any of them out.
bool stop_key_is_waiting() {
    const int count = mem_read(kernal_key_count);
    for (int i = 0; i < count; ++i) {
        if (mem_read(u16(kernal_key_buffer + i)) == stop_key)
            return true;
    }
    return false;
}

std::vector<uint8_t> next_header() {
    // This also selects the file, and the block received next is read from it. Without an archive
    // or a normal file in it, the kernal is told that the tape has ended.
    const t64_file_record_t* file = state.t64 ? t64_seek_to_next_file(*state.t64) : nullptr;
    if (!file)
        return {header_type_end_of_tape};
    std::vector<uint8_t> header{header_type_program, lo(file->start_address),
                                hi(file->start_address), lo(file->end_address),
                                hi(file->end_address)};
    std::ranges::copy(file->name, std::back_inserter(header));
    return header;
}

void tape_find_header_trap() {
    uint16_t address = mem_read_word(kernal_tape_buffer_pointer);
    for (const uint8_t byte : next_header())
        mem_ram[address++] = byte;
    mem_store(kernal_status, 0);
    mem_store(kernal_verify_flag, 0);
    clear_saved_irq_vector();
    maincpu_regs.set_flag(flag_carry, stop_key_is_waiting());
    maincpu_regs.z = 0;
}

uint8_t receive_block() {
    const uint16_t start = mem_read_word(kernal_block_start);
    // The difference is taken in 16 bits, so an end of $0000 stands for the top of memory.
    const size_t length = u16(mem_read_word(kernal_load_end) - start);
    // A block that would run past the end of RAM is cut there. It then falls short of the length
    // asked for and is reported as an error.
    const auto target = std::span(mem_ram).subspan(start, std::min(length, mem_ram.size() - start));
    if (state.t64 && t64_read(*state.t64, target) == length)
        return status_end_of_file;
    log_warning(state.log, "Unexpected end of tape: file may be truncated.");
    return status_block_error;
}

void tape_receive_trap() {
    const bool supported = maincpu_regs.x == command_read_block;
    if (!supported)
        log_error(state.log, "Kernal command %x not supported.", maincpu_regs.x);
    // An unsupported command transfers nothing and is marked as broken off by the carry below.
    const uint8_t status = supported ? receive_block() : status_end_of_file;
    clear_saved_irq_vector();
    // Bits that are already set in the status are kept.
    mem_store(kernal_status, mem_read(kernal_status) | status);
    // The carry tells the kernal that the operation was broken off, as a SAVE is.
    maincpu_regs.set_flag(flag_carry, !supported);
    maincpu_regs.set_flag(flag_interrupt, false);
}

constexpr std::array tape_traps{
    trap_t{"TapeFindHeader", 0xF72F, 0xF732, {0x20, 0x41, 0xF8}, tape_find_header_trap},
    trap_t{"TapeReceive", 0xF8A1, 0xFC93, {0x20, 0xBD, 0xFC}, tape_receive_trap},
};

bool attach_t64(const std::string& name) {
    // The new image is opened before the old one goes, so a file that is no T64 leaves the present
    // tape in place.
    std::optional<t64_t> t64 = t64_open(name);
    if (!t64)
        return false;
    tape_detach_image();
    state.t64 = std::move(t64);
    log_info(state.log, "T64 image '%s' attached.", name.c_str());
    // There is no deck to press a key on, so the sense line reports one as down for as long as the
    // archive is attached.
    mem_set_tape_sense(true);
    return true;
}

bool attach_tap(const std::string& name) {
    // A packed image gets its recording only as it is closed, which must precede a reopening.
    std::error_code ignored;
    // If the paths cannot be compared, the result is false and they count as different files.
    if (state.tap && std::filesystem::equivalent(state.tap->file_name, name, ignored))
        tape_detach_image();

    std::optional<tap_t> tap = tap_open(name);
    if (!tap)
        return false;
    // Detaching a TAP image adds the traps again, so they are in place whenever the removal below
    // is reached.
    tape_detach_image();
    state.tap = std::move(tap);
    // The deck keeps a pointer into `state`, so the image has to be in its final place by now.
    datasette_set_tape_image(&*state.tap);
    log_info(state.log, "TAP image '%s' attached.", name.c_str());
    std::ranges::for_each(tape_traps, traps_remove);
    return true;
}

} // namespace

void tape_init() {
    state.log = log_open("Tape");
    std::ranges::for_each(tape_traps, traps_add);
}

bool tape_attach_image(const std::string& name) {
    // The order matters for the tape that is attached: each attempt replaces it only after its own
    // open has succeeded, save for a TAP image that is attached anew.
    return attach_t64(name) || attach_tap(name);
}

bool tape_detach_image() {
    // With no tape in, there is nothing to close and the call succeeds. Otherwise the result is
    // that of closing the file.
    bool closed = true;
    if (state.t64) {
        log_info(state.log, "Detaching T64 image `%s'.", state.t64->file_name.c_str());
        closed = zfclose(std::move(state.t64->stream));
        state.t64.reset();
        mem_set_tape_sense(false);
    } else if (state.tap) {
        log_info(state.log, "Detaching TAP image `%s'.", state.tap->file_name.c_str());
        // The deck has to let go of the image before it is closed and destroyed.
        datasette_set_tape_image(nullptr);
        closed = zfclose(std::move(state.tap->stream));
        state.tap.reset();
        std::ranges::for_each(tape_traps, traps_add);
    }
    return closed;
}

std::optional<std::string> tape_get_file_name() {
    if (state.t64)
        return state.t64->file_name;
    return state.tap ? std::optional(state.tap->file_name) : std::nullopt;
}
