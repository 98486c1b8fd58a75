// What the monitor prints, and the Ctrl+C that cuts a long listing short.

#pragma once

#include <csignal>
#include <cstdint>
#include <string>

[[gnu::format(printf, 1, 2)]] void mon_print(const char* format, ...);

/// Spells the lowest `count` bits of a value, the highest first.
std::string mon_bits(uint32_t value, int count, char set = '1', char clear = '0');

/// Listings ask this between two lines.
bool mon_output_stopped();

/// Forgets an earlier Ctrl+C.
void mon_resume_output();

/// Makes Ctrl+C stop the output, and not the program, for as long as this object lives.
class mon_sigint_guard_t {
public:
    mon_sigint_guard_t();
    ~mon_sigint_guard_t();
    mon_sigint_guard_t(const mon_sigint_guard_t&) = delete;
    mon_sigint_guard_t& operator=(const mon_sigint_guard_t&) = delete;

private:
    struct sigaction previous_ {};
};
