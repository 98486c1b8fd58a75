#include "monitor/language/grammar.h"

#include "monitor/output.h"
#include "monitor/radix.h"

namespace {

using kind = token_kind_t;

/// It is only shown: the monitor's reads always have their side effects.
bool mon_side_effects = true;

} // namespace

void mon_run_print(parser_t& parser) {
    mon_print("\t%d\n", parser.last(parser.last_expression()));
}

void mon_run_convert(parser_t& parser) {
    mon_show_number(parser.last(parser.last_expression()));
}

void mon_run_radix(parser_t& parser) {
    if (const std::optional<token_t> radix = parser.last(parser.accept(kind::radix)))
        mon_set_radix(static_cast<mon_radix_t>(radix->value));
    else
        mon_show_radix();
}

void mon_run_sidefx(parser_t& parser) {
    if (parser.accept(kind::key_on)) {
        mon_side_effects = parser.last(true);
    } else if (parser.accept(kind::key_off)) {
        mon_side_effects = parser.last(false);
    } else if (parser.accept(kind::key_toggle)) {
        mon_side_effects = parser.last(!mon_side_effects);
    } else {
        parser.end();
        mon_print("I/O side effects are %s\n", mon_side_effects ? "enabled" : "disabled");
    }
}

/// Nothing is run: a command file from elsewhere must not be able to start programs.
void mon_run_system(parser_t& parser) {
    mon_print("SYSTEM COMMAND: %s\n", parser.last(parser.text(kind::word)).c_str());
}
