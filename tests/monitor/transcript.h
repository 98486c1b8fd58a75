// Tests of the monitor are transcripts: what a terminal shows, typed lines and all.

#pragma once

#include "support/test_console.h"
#include "support/test_machine.h"

#include <string>

/// Boots the computer and leaves it before a program at $C000, with A, X and Y at 0, the stack
/// pointer at $F0 and no flag set but I. The working directory is the scratch folder.
void stand_before(const std::string& program = " jmp .",
                  const std::vector<std::string>& options = {});

/// Opens the monitor as the menu does, types the lines, and runs until the last has been taken.
/// Returns what the terminal shows, without blanks at the ends of lines.
std::string type_lines(const std::vector<std::string>& lines);

/// Types what stands behind the transcript's prompts, and expects to see the whole transcript.
void expect_transcript(const std::string& transcript);

/// Returns what one line prints when it is typed alone.
std::string output_of(const std::string& line);
