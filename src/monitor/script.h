// Command files: recording the lines that are typed, and playing a file as if it were typed.

#pragma once

#include <string>

void mon_record_start(const std::string& file_name);
void mon_record_stop();

/// Writes a line through to the record file, if there is one.
void mon_record_line(const std::string& line);

/// Ask for a file to be played behind the current line. A label file is played with the radix
/// hexadecimal, in which it was written.
void mon_playback(const std::string& file_name);
void mon_load_labels(const std::string& file_name);

/// Plays the file that was asked for, up to its end or its line "stop". It cannot ask for another.
void mon_run_pending_playback();

/// Removes the carriage returns with which some systems end a line.
void mon_strip_line_end(std::string& line);
