// Starting a file with one command. Autostart attaches it and switches the machine off and on;
// then, as a user would, it waits for "READY." and types LOAD and RUN.
#pragma once

#include <optional>
#include <string>

#include "core/clk.h"

/// The PETSCII name of the program to load; without one, the first is taken. A name that holds a
/// quote or a return is refused, since BASIC would run the rest of it.
using program_name_t = std::optional<std::string>;

/// The screen is first looked at `start_delay` cycles after the reset. 0 makes autostart
/// unavailable.
void autostart_init(clk_t start_delay);

/// Tries the file as a disk, a tape, a snapshot and a program in turn. Unless it is a disk, unit 8
/// is empty afterwards.
bool autostart_autodetect(const std::string& file, const program_name_t& program = {});

bool autostart_disk(const std::string& file, const program_name_t& program);
bool autostart_tape(const std::string& file, const program_name_t& program);
bool autostart_snapshot(const std::string& file);

/// Loads a PRG or P00 file from its folder, which unit 8 then shows.
bool autostart_prg(const std::string& file);

/// Starts what is already in unit 8 or, as unit 1, on the tape.
bool autostart_device(int unit);

/// Gives up.
void autostart_disable();

/// Takes the next step, if its time has come. Called once per frame.
void autostart_advance();

/// Called at every reset. One that autostart did not ask for ends it.
void autostart_reset();
