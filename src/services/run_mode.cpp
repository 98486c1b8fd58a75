/*
 * Polls for a signal where the caller chooses; a zero number means none.
 */
#include "services/run_mode.h"

#include <cstdlib>

#include "host/signals.h"
#include "services/log.h"

void exit_if_signalled() {
    if (const int number = platform_pending_signal()) {
        log_info(LOG_DEFAULT, "Received signal %d.", number);
        std::exit(exit_status_fatal);
    }
}
