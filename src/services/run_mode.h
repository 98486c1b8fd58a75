// How the program was asked to run, and how it ends.
#pragma once

constexpr const char* yarl_version = "1.1";

/// "-console": no window and no toolkit.
inline bool console_mode = false;

/// The machine only plays a PSID tune: no drives, tapes or joysticks.
inline bool psid_mode = false;

/// The exit status of everything but a normal quit.
constexpr int exit_status_fatal = -1;

/// If SIGINT or SIGTERM has arrived, logs it and ends the program through the exit handlers. Call
/// it only where no file is half written.
void exit_if_signalled();
