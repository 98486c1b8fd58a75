// Signals. A request to quit is only noted, so that the main thread can end the program at a point
// where disk images and sound files are whole. A crash ends it at once.
#pragma once

/// Installs the handlers: for SIGINT, SIGTERM and SIGPIPE always, for SIGSEGV and SIGILL unless a
/// core dump is wanted. A blocking read is interrupted (EINTR) by a noted signal. A crash writes
/// its line to `log_descriptor`.
void platform_setup_signals(bool do_core_dump, int log_descriptor);

/// The number of the signal that has been noted, or 0.
int platform_pending_signal();

/// Keeps Ctrl+C from cutting the shutdown short.
void platform_ignore_interrupts();
