#include "monitor/session.h"

#include "host/console.h"
#include "monitor/assembler.h"
#include "monitor/language/commands.h"
#include "monitor/output.h"
#include "monitor/script.h"
#include "monitor/space.h"
#include "services/run_mode.h"
#include "sound/upcalls.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace {

struct {
    mon_exit_t exit_request = mon_exit_t::stay;
    std::optional<std::string> last_line;
} state;

void print_prompt() {
    if (const std::optional<mon_address_t> address = mon_asm_address())
        mon_print(".%04x  ", address->location);
    else
        mon_print("(%s:$%04x) ", mon_space_name(MEMSPACE_DEFAULT),
                  mon_dot(MEMSPACE_DEFAULT).location);
}

/// An empty line repeats the one before it, except in assembly mode, which it ends.
void run_typed_line(std::string line) {
    mon_resume_output();
    mon_strip_line_end(line);
    if (!line.empty() || mon_asm_address())
        state.last_line = std::move(line);
    if (state.last_line) {
        mon_record_line(*state.last_line);
        mon_execute_line(*state.last_line);
    }
    mon_run_pending_playback();
}

void converse() {
    const mon_sigint_guard_t sigint_guard;
    while (!mon_exit_requested()) {
        print_prompt();
        std::string line;
        const console_read_t result = console_read_line(line);
        if (result != console_read_t::line)
            mon_print("\n");
        exit_if_signalled();
        if (result == console_read_t::line) {
            run_typed_line(std::move(line));
        } else if (result == console_read_t::closed) {
            mon_end_assembly();
            mon_request_exit(mon_exit_t::resume);
        }
    }
}

} // namespace

void mon_request_exit(mon_exit_t request) {
    state.exit_request = request;
}

bool mon_exit_requested() {
    return state.exit_request != mon_exit_t::stay;
}

void mon_take_exit_request() {
    // The exit handlers put the disks away. The record file has every line already.
    if (std::exchange(state.exit_request, mon_exit_t::stay) == mon_exit_t::quit)
        std::exit(EXIT_SUCCESS);
}

void mon_run_session() {
    console_open();
    mon_set_dot(mon_pc(mon_caller_space()));
    mon_print("\n** Monitor\n");
    converse();
    vsync_suspend_speed_eval();
    mon_take_exit_request();
    console_close();
}
