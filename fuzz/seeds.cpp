// Writes valid files for each fuzz target to start from: yarl_fuzz_seeds FOLDER makes a folder of
// seeds for each target in it. The machine runs as the snapshot fuzzer runs it, so that its
// snapshot fits.

#include "machine/upcalls.h"
#include "services/bytes.h"
#include "services/file.h"
#include "services/resources.h"
#include "services/util.h"
#include "support/assemble.h"
#include "support/build_paths.h"
#include "support/disk_images.h"
#include "support/psid_files.h"
#include "support/scratch.h"
#include "support/tape_images.h"
#include "support/test_drive.h"
#include "support/test_machine.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Set once in main, before any seed is written, and absolute, so that a change of the working
// directory cannot move it.
fs::path output;

// Writes FOLDER/target/name, making the target's folder if need be. A failed write throws, which
// ends the whole run in main with status 1.
void seed(const std::string& target, const std::string& name, std::span<const uint8_t> bytes) {
    fs::create_directories(output / target);
    if (!util_file_save(output / target / name, bytes))
        throw std::runtime_error("cannot write the seed " + name);
}

void seed_text(const std::string& target, const std::string& name, std::string_view text) {
    seed(target, name, util_as_bytes(text));
}

// The load address goes first, low byte first, as in a program file, so the result has size + 2
// bytes: patterned(600, 0x0801) gives 01 08, then 0, 7, 14 and so on, modulo 256.
bytes_t patterned(size_t size, uint16_t load_address) {
    bytes_t bytes{lo(load_address), hi(load_address)};
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(u8(i * 7));
    return bytes;
}

void disks() {
    // The lines that the disk fuzzer sends to the command channel, before the image.
    const std::string script = "I\rB-R 2 0 18 0\rU1 2 0 18 1\rB-P 2 10\rR:NEW=FILE\r"
                               "C:COPY=NEW\rS:TEXT\rUI\rN:FUZZ,FZ";
    // The script works on these by name: it renames FILE to NEW, copies that to COPY and scratches
    // TEXT. N, which formats the disk, must therefore stay its last command.
    const std::vector<disk_file_t> files = {{"FILE", patterned(600, 0x0801)},
                                            {"TEXT,S", bytes_t(300, 'A')}};
    const struct {
        disk_image_type_t type;
        const char* name;
    } kinds[] = {{DISK_IMAGE_TYPE_D64, "d64"}, {DISK_IMAGE_TYPE_D71, "d71"},
                 {DISK_IMAGE_TYPE_D81, "d81"}, {DISK_IMAGE_TYPE_D80, "d80"},
                 {DISK_IMAGE_TYPE_D82, "d82"}, {DISK_IMAGE_TYPE_G64, "g64"},
                 {DISK_IMAGE_TYPE_Q7N, "q7n"}};
    for (const auto& kind : kinds) {
        const std::string name = std::string("seed.") + kind.name;
        // The disk fuzzer reads this length to find where the image starts. The 77 characters of
        // the script give 4D 00. It takes at most 1024 as the length, so a longer script would
        // spill into the image.
        bytes_t input{lo(script.size()), hi(script.size())};
        input.insert(input.end(), script.begin(), script.end());
        // make_disk returns a path, but read_file wants the bare name within the scratch folder.
        const bytes_t image = read_file(fs::path(make_disk(name, files, kind.type)).filename());
        input.insert(input.end(), image.begin(), image.end());
        seed("disk", name, input);
    }
}

void tapes() {
    const tape_file_t program = {"GAME", marking_program(1)};
    seed("tape", "seed.t64", t64_image({program, {}, {"MORE", patterned(100, 0x2000)}}));
    // The same pulses in both TAP versions, which store long pauses differently.
    seed("tape", "seed1.tap", tap_image(1, kernal_tape_pulses(program)));
    seed("tape", "seed0.tap", tap_image(0, kernal_tape_pulses(program)));
}

/// A ROM whose first bytes are the cartridge's start vectors and a loop.
bytes_t cartridge_rom(size_t size) {
    bytes_t rom(size, 0xEA);
    // With the ROM mapped at 0x8000, both vectors lead to offset 9. The bytes copied to offset 4
    // put their sixth, where the loop begins, just there, so the two must move together.
    put_le16(rom, 0, 0x8009);
    put_le16(rom, 2, 0x8009);
    const bytes_t signature = {0xC3, 0xC2, 0xCD, 0x38, 0x30, 0x4C, 0x09, 0x80};
    std::copy(signature.begin(), signature.end(), rom.begin() + 4);
    return rom;
}

// Builds a 64-byte header and then one CHIP packet for each bank. Numbers in a CRT file have the
// high byte first, unlike the vectors in the ROM itself.
bytes_t crt(int hardware_type, int banks, size_t bank_size) {
    const std::string_view signature = "C64 CARTRIDGE   ";
    bytes_t file(signature.begin(), signature.end());
    // Fills the rest of the header with zeros, so only the fields that differ from zero are set
    // below.
    file.resize(64);
    file[0x13] = 0x40;
    file[0x14] = 1;
    file[22] = hi(hardware_type);
    file[23] = lo(hardware_type);
    for (int bank = 0; bank < banks; ++bank) {
        // The packet's length counts its own 16-byte header: a bank of 0x2000 bytes gives 0x2010,
        // while the size field at the packet's end stays 0x2000.
        const size_t packet = bank_size + 16;
        file.insert(file.end(), {'C', 'H', 'I', 'P', 0, 0, hi(packet), lo(packet), 0, 0, 0,
                                 u8(bank), 0x80, 0x00, hi(bank_size), lo(bank_size)});
        // Every bank holds the same start code, so it is there whichever bank is switched in.
        const bytes_t rom = cartridge_rom(bank_size);
        file.insert(file.end(), rom.begin(), rom.end());
    }
    return file;
}

void cartridges() {
    // The first byte picks the kind, in the order of the cartridge fuzzer.
    const auto with_kind = [](uint8_t kind, const bytes_t& image) {
        // An index into the fuzzer's kinds array: 0 is a CRT file, 1 and 2 are raw 8 KB and 16 KB
        // images, 4 is Super Snapshot and 6 Action Replay. Reordering that array changes what
        // these seeds test.
        bytes_t input{kind};
        input.insert(input.end(), image.begin(), image.end());
        return input;
    };
    seed("cartridge", "normal.crt", with_kind(0, crt(0, 1, 0x2000)));
    seed("cartridge", "replay.crt", with_kind(0, crt(1, 4, 0x2000)));
    seed("cartridge", "final.crt", with_kind(0, crt(3, 4, 0x4000)));
    seed("cartridge", "ocean.crt", with_kind(0, crt(5, 8, 0x2000)));
    seed("cartridge", "8k.bin", with_kind(1, cartridge_rom(0x2000)));
    seed("cartridge", "16k.bin", with_kind(2, cartridge_rom(0x4000)));
    seed("cartridge", "snapshot.bin", with_kind(4, cartridge_rom(0x8000)));
    seed("cartridge", "replay.bin", with_kind(6, cartridge_rom(0x8000)));
}

void tunes() {
    // A jmp takes three bytes, so the second one, the entry for play, lies at 0x1000 + 3 = 0x1003,
    // the play_address given below.
    const program_t tune = assemble(R"(
            jmp init
            jmp play
    init:   lda #$0F
            sta $D418
            lda #$21
            sta $D404
            rts
    play:   inc $D400
            rts)",
                                    0x1000);
    seed("psid", "seed.sid",
         make_psid({.load_address = 0x1000, .play_address = 0x1003}, tune.code));
}

void programs() {
    // Raster splits, CIA timers, sound, sprites and an REU transfer: enough for every chip to be
    // busy, and so for the snapshot to hold something of each.
    const std::string busy = R"(
            sei
            lda #$7F
            sta $DC0D
            lda #$FF
            sta $DC04
            sta $DC05
            lda #$11
            sta $DC0E
            sta $DD0E
            lda #$FF
            sta $D015
            sta $D01C
            lda #$0F
            sta $D418
            lda #$11
            sta $D404
            lda #$00
            sta $DF02
            sta $DF04
            sta $DF05
            lda #$10
            sta $DF03
            sta $DF07
            lda #$90
            sta $DF01
    loop:   lda $D012
            sta $D020
            inc $D021
            jmp loop)";
    // The CPU fuzzer copies its input to 0x0800, and the absolute jmp loop fits only the address
    // that it was assembled for.
    const program_t program = assemble(busy, 0x0800);
    seed("cpu", "busy.bin", program.code);
    test_machine_load(busy);
    // Lets the program set up the chips and reach its loop, so that the snapshot catches them at
    // work.
    test_machine_run_frames(3);
    if (!machine_write_snapshot(scratch_path("seed.ysf")))
        throw std::runtime_error("cannot write a snapshot");
    seed("snapshot", "seed.ysf", read_file("seed.ysf"));
}

// For files outside the scratch folder. One that cannot be opened gives no bytes rather than an
// error.
bytes_t read_whole(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void palettes() {
    // The palettes must have been built already: a missing folder throws here, and main then stops
    // before the settings and the monitor lines are written.
    for (const auto& entry : fs::directory_iterator(build_dir() + "/C64")) {
        if (entry.path().extension() == ".ypl")
            seed("palette", entry.path().filename(), read_whole(entry.path()));
    }
}

void settings() {
    const std::string path = scratch_path("yarl.ini");
    resources_save(path);
    seed("config", "yarl.ini", read_file("yarl.ini"));
}

void monitor_lines() {
    // One command to a line, as the monitor fuzzer splits its input. Commands that refer to a
    // checkpoint by number come after the break, watch and trace that set them. A line with a host
    // file command, such as load or save, would be passed over there.
    seed_text("monitor", "lines.txt",
              "r\nm 0800 0900\nd c000\na 1000 lda #$01\n  sta $d020\n\nbreak 1000 if A == $01\n"
              "watch store d020\ntrace 1003\ncommand 1 \"r\"\ncondition 2 if X != 0\nignore 1 3\n"
              "delete 3\ndevice 8:\nm 0 ff\ndevice c:\nbank ram\nbank\nio\nf 2000 20ff 1 2 3\n"
              "t 2000 20ff 3000\nc 2000 20ff 3000\nh 2000 3fff 1 2\n> 4000 \"ab\" 1 2\nmc 2000\n"
              "ms 2000\ni 2000 2100\nal 1000 .start\nshl\ndl .start\n~ $ff\np $10 + 2 * 3\n"
              "radix d\nradix h\nbr 18 0\n@i\nsidefx\nstep\nnext 3\nreturn\nenable 1\n"
              "disable 1\nhelp\n");
}

} // namespace

// Returns 2 for wrong usage and 1 when a step throws. Seeds written before the failure stay in the
// folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: yarl_fuzz_seeds FOLDER\n", stderr);
        return 2;
    }
    output = fs::absolute(argv[1]);
    try {
        const std::string disk = make_disk("machine.d64", {{"FILE", patterned(100, 0x0801)}});
        // The machine must be running before programs() loads code into it and takes the snapshot.
        // The REU is on here as in the snapshot fuzzer.
        test_machine_start(test_drive_options({"-reu", "-sounddev", "dummy", "-8", disk}));
        test_machine_run_frames(10);
        disks();
        tapes();
        cartridges();
        tunes();
        programs();
        palettes();
        settings();
        monitor_lines();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "yarl_fuzz_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
