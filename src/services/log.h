// Named logs, which all write to one log file, and warnings that are given only once.
#pragma once

#include <bitset>
#include <cstdio>
#include <string>

enum class log_t : int {};

/// No log: lines written to it are dropped. A module holds it until it opens its own.
constexpr log_t LOG_ERR{-1};

/// The log without a name.
constexpr log_t LOG_DEFAULT{-2};

bool log_init_resources();
bool log_init_cmdline_options();

/// Opens the file that "LogFileName" names. Lines written before that are dropped.
bool log_init();

/// Makes an open stream the log file.
void log_init_with_file(FILE* stream);

/// The descriptor of the log file, for a signal handler's last words.
int log_descriptor();

log_t log_open(const std::string& name);

/// Each writes one line: the log's name, the level and the text.
[[gnu::format(printf, 2, 3)]] void log_info(log_t log, const char* format, ...);
[[gnu::format(printf, 2, 3)]] void log_warning(log_t log, const char* format, ...);
[[gnu::format(printf, 2, 3)]] void log_error(log_t log, const char* format, ...);

/// A named channel of numbered warnings, for conditions that recur with every sample.
struct warn_t {
    std::string name;
    std::bitset<128> shown{};
};

/// Logs warning `number` unless the channel has already done so. A number outside 0 to 127 is
/// logged every time.
[[gnu::format(printf, 3, 4)]] void warn(warn_t& channel, int number, const char* format, ...);

/// Lets every warning of the channel be given once more.
void warn_reset(warn_t& channel);
