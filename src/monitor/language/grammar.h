// The grammar of each command. Each of these reads its arguments and the end of its command from
// the parser, and then calls the operation that does the work.

#pragma once

#include "monitor/language/parser.h"

// ---- Registers, running and checkpoints ----

void mon_run_registers(parser_t& parser);
// Needs an address; there is no form without one.
void mon_run_goto(parser_t& parser);
void mon_run_step(parser_t& parser);
void mon_run_next(parser_t& parser);
void mon_run_return(parser_t& parser);
void mon_run_exit(parser_t& parser);
void mon_run_quit(parser_t& parser);
void mon_run_up(parser_t& parser);
void mon_run_down(parser_t& parser);
// Lists the checkpoints when nothing follows. Otherwise it takes one or two addresses and, behind
// key_if, a condition.
void mon_run_break(parser_t& parser);
void mon_run_trace(parser_t& parser);
// Takes key_load or key_store, or neither to watch both, and then one or two addresses.
void mon_run_watch(parser_t& parser);
void mon_run_enable(parser_t& parser);
void mon_run_disable(parser_t& parser);
void mon_run_ignore(parser_t& parser);
// Takes one checkpoint number, or nothing to delete them all.
void mon_run_delete(parser_t& parser);
void mon_run_condition(parser_t& parser);
void mon_run_command(parser_t& parser);
// Rejects any use with the wrong_syntax error, without reading a token.
void mon_run_brmon(parser_t& parser);

// ---- Memory, code and labels ----

void mon_run_show_memory(parser_t& parser);
void mon_run_show_text(parser_t& parser);
void mon_run_show_characters(parser_t& parser);
void mon_run_show_sprites(parser_t& parser);
void mon_run_show_io(parser_t& parser);
// Takes an address and then at least one number or string.
void mon_run_enter_data(parser_t& parser);
void mon_run_enter_binary(parser_t& parser);
void mon_run_fill(parser_t& parser);
void mon_run_hunt(parser_t& parser);
// Takes three addresses: both ends of the source and then the target.
void mon_run_move(parser_t& parser);
void mon_run_compare(parser_t& parser);
void mon_run_bank(parser_t& parser);
void mon_run_device(parser_t& parser);
void mon_run_disassemble(parser_t& parser);
// Takes an address or a label. Instructions may follow an address, with ':' between them.
void mon_run_assemble(parser_t& parser);
// The address comes first and the label second.
void mon_run_add_label(parser_t& parser);
void mon_run_delete_label(parser_t& parser);
void mon_run_show_labels(parser_t& parser);

// ---- Files and the disk ----

void mon_run_load(parser_t& parser);
void mon_run_bload(parser_t& parser);
void mon_run_save(parser_t& parser);
void mon_run_bsave(parser_t& parser);
void mon_run_verify(parser_t& parser);
void mon_run_dump(parser_t& parser);
void mon_run_undump(parser_t& parser);
void mon_run_change_dir(parser_t& parser);
void mon_run_load_labels(parser_t& parser);
void mon_run_save_labels(parser_t& parser);
void mon_run_record(parser_t& parser);
void mon_run_stop(parser_t& parser);
void mon_run_playback(parser_t& parser);
// Takes track, sector and an optional address, while mon_run_block_write insists on the address.
void mon_run_block_read(parser_t& parser);
void mon_run_block_write(parser_t& parser);
void mon_run_disk_command(parser_t& parser);

// ---- Numbers and settings ----

void mon_run_print(parser_t& parser);
void mon_run_convert(parser_t& parser);
void mon_run_radix(parser_t& parser);
// Takes key_on, key_off or key_toggle, and shows the setting when nothing follows.
void mon_run_sidefx(parser_t& parser);
void mon_run_system(parser_t& parser);
