// A 6502 on 64 KB of plain RAM, whose bus notes every access with its clock.

#pragma once

#include "core/cpu6502.h"
#include "services/util.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

struct recorded_cpu_t {
    cpu_regs_t regs;
    clk_t clk = 1000;
    uint32_t last_opcode_info = 0;
    int rmw_flag = 0;
    alarm_context_t alarms;
    /// Bound to `alarms`, through which a request stops the processor; bind it again in a copy.
    cpu_int_status_t int_status = {.alarms = &alarms};
    std::vector<uint8_t> ram = std::vector<uint8_t>(0x10000);

    clk_t step_start = 0;
    std::string trace;
    int overflow_tests = 0;
    int overflow_clears = 0;
    /// What a BRK's trap and a JAM do beyond noting themselves; a trap that returns false is none.
    std::function<bool()> trap;
    std::function<void()> jam_answer;

    /// Puts bytes into RAM and the PC on the first.
    void load(uint16_t address, const std::vector<uint8_t>& bytes) {
        regs.pc = address;
        for (const uint8_t byte : bytes)
            ram[address++] = byte;
    }

    /// Runs one instruction. Returns its accesses, each as kind, cycle and address ("R3:1234 "),
    /// and then the number of its cycles.
    std::string step() { return run(1); }

    /// Runs that many instructions in one go, as the computer's processor runs: the processor then
    /// looks at its requests only where the clock or an instruction tells it to.
    std::string run(int instructions);

    [[gnu::noinline]] void note(char kind, uint16_t address) {
        trace += util_format("%c%u:%04X ", kind, clk - step_start, address);
    }
};

struct recording_bus_t {
    recorded_cpu_t& cpu;

    cpu_regs_t& regs() const { return cpu.regs; }
    clk_t& clk() const { return cpu.clk; }
    uint32_t& last_opcode_info() const { return cpu.last_opcode_info; }
    int& rmw_flag() const { return cpu.rmw_flag; }
    alarm_context_t& alarms() const { return cpu.alarms; }
    cpu_int_status_t& int_status() const { return cpu.int_status; }
    static memspace_t memspace() { return MEMSPACE_COMPUTER; }

    uint8_t read(uint16_t address) const {
        cpu.note('R', address);
        return cpu.ram[address];
    }

    void store(uint16_t address, uint8_t value) const {
        cpu.note(cpu.rmw_flag != 0 ? 'M' : 'W', address);
        cpu.ram[address] = value;
    }

    void store_zero_page(uint8_t offset, uint8_t value) const {
        cpu.note('Z', offset);
        cpu.ram[offset] = value;
    }

    uint16_t read_vector(uint16_t address) const {
        cpu.note('V', address);
        return get_le16(cpu.ram, address);
    }

    // Every access is noted.
    static const uint8_t* plain_read(uint16_t /*address*/) { return nullptr; }
    static uint8_t* plain_store(uint16_t /*address*/) { return nullptr; }
    static uint8_t* plain_zero_page_store(uint8_t /*offset*/) { return nullptr; }

    const uint8_t* code_at(uint16_t address) const {
        return address < 0xFFFD ? &cpu.ram[address] : nullptr;
    }

    uint8_t* zero_page() const { return cpu.ram.data(); }
    uint8_t* stack_page() const { return &cpu.ram[0x100]; }
    void before_overflow_test() const { ++cpu.overflow_tests; }
    void overflow_cleared() const { ++cpu.overflow_clears; }
    bool serve_trap() const {
        if (!cpu.trap || !cpu.trap())
            return false;
        cpu.trace += "trap ";
        return true;
    }
    void jam() const {
        cpu.trace += "jam ";
        if (cpu.jam_answer)
            cpu.jam_answer();
    }
    void reset() const { cpu.trace += "reset "; }
};
