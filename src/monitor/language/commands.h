// Runs command lines, whether typed, played from a file or attached to a checkpoint.

#pragma once

#include <string>

/// Runs the commands of a line one by one. At a mistake it shows where, drops the rest of the line
/// and ends assembly mode.
void mon_execute_line(const std::string& line);
