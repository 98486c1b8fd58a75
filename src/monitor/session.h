// A visit to the monitor: the prompt, and the lines typed at it until one of them asks to leave.

#pragma once

enum class mon_exit_t { stay, resume, quit };

/// Asks to leave the monitor once the current line, and any file that it plays, is done.
void mon_request_exit(mon_exit_t request);

bool mon_exit_requested();

/// Carries the request out: forgets it, or ends the program.
void mon_take_exit_request();

/// Talks to the user at the stop of the caller's processor. It prompts only while no exit is
/// requested, and takes the request when it leaves.
void mon_run_session();
