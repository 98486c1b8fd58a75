// The program's life: every module comes up in a fixed order, and goes down again at exit.
#pragma once

#include <filesystem>
#include <span>
#include <string>

/// Does everything up to the CPU's first instruction: settings, options, log, machine and media.
/// `arguments` do not include the program's name. On failure the reason has been reported.
bool main_startup(const std::filesystem::path& executable, std::span<const std::string> arguments);

/// Starts up and runs the machine. Returns, with the exit status, only if start-up fails; otherwise
/// the program ends through `exit`.
int main_program(std::span<const std::string> arguments);

/// Writes back and closes whatever is open. Runs at every exit, also after a failed start-up.
void main_exit_handler();
