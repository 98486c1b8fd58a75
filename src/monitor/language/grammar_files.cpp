/*
 * Reads the arguments of the commands for files, labels, recording and disk blocks, and hands them
 * to the operations. Where several arguments are needed, the earlier ones are read in statements
 * of their own, because C++ does not fix the order in which the arguments of one call are
 * evaluated. The last is read inside the call, where parser.last checks the end of the command
 * before the operation starts.
 */
#include "monitor/language/grammar.h"

#include "monitor/disk.h"
#include "monitor/files.h"
#include "monitor/labels.h"
#include "monitor/script.h"

namespace {

// Without an address an empty optional is passed on, so the choice of where to load is left to
// mon_load_file.
void load(parser_t& parser, mon_file_format_t format) {
    const std::string name = parser.file_name();
    mon_load_file(name, parser.last(parser.optional_address()), format);
}

// Both addresses are required, since a file cannot be saved without knowing where the memory ends.
void save(parser_t& parser, mon_file_format_t format) {
    const std::string name = parser.file_name();
    mon_save_file(name, parser.last(parser.whole_range()), format);
}

} // namespace

void mon_run_load(parser_t& parser) {
    load(parser, mon_file_format_t::program);
}

void mon_run_bload(parser_t& parser) {
    load(parser, mon_file_format_t::raw);
}

void mon_run_save(parser_t& parser) {
    save(parser, mon_file_format_t::program);
}

void mon_run_bsave(parser_t& parser) {
    save(parser, mon_file_format_t::raw);
}

void mon_run_verify(parser_t& parser) {
    const std::string name = parser.file_name();
    mon_verify(name, parser.last(parser.address()));
}

void mon_run_dump(parser_t& parser) {
    mon_dump(parser.last(parser.file_name()));
}

void mon_run_undump(parser_t& parser) {
    mon_undump(parser.last(parser.file_name()));
}

void mon_run_change_dir(parser_t& parser) {
    mon_change_dir(parser.last(parser.text(token_kind_t::word)));
}

void mon_run_load_labels(parser_t& parser) {
    mon_load_labels(parser.last(parser.file_name()));
}

void mon_run_save_labels(parser_t& parser) {
    mon_label_save(MEMSPACE_DEFAULT, parser.last(parser.file_name()));
}

void mon_run_record(parser_t& parser) {
    mon_record_start(parser.last(parser.file_name()));
}

void mon_run_stop(parser_t& parser) {
    parser.end();
    mon_record_stop();
}

void mon_run_playback(parser_t& parser) {
    mon_playback(parser.last(parser.file_name()));
}

// The address may be missing here, so the sector can be the last argument. An expression ends at
// the first token that does not continue it, which is how track and sector are told apart without
// a comma.
void mon_run_block_read(parser_t& parser) {
    const int track = parser.expression();
    const int sector = parser.last_expression();
    mon_block_read(track, sector, parser.last(parser.optional_address()));
}

void mon_run_block_write(parser_t& parser) {
    const int track = parser.expression();
    const int sector = parser.expression();
    mon_block_write(track, sector, parser.last(parser.address()));
}

void mon_run_disk_command(parser_t& parser) {
    mon_disk_command(parser.last(parser.text(token_kind_t::word)));
}
