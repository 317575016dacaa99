// The program's two free-form sources: the console (standard input) and a
// connected file. A failed read ends the run through fail_run, kind read,
// with the source's name ("CON" for the console).
//
// Console: standard input is read in chunks. When it is a terminal or a
// console (decided at start) its input comes as typed lines: one chunk is
// one line as typed, with its line end (LF at a terminal, CR LF at a
// console), of at most 130 characters; a longer line is discarded whole
// and then reported (F6407), so none of it is left for the next program to
// read; Ctrl+Z as the last character before the line end is the end of
// the input. Redirected input comes in
// chunks of 132 bytes. On an interactive console (standard output a
// character device too) a read ends the owed console line before it waits,
// and finishing a typed line clears it.
//
// File: read in blocks of 1024 bytes through read_block.
#pragma once

#include "core/free_form_reader.h"
#include "program/file_connection.h"

namespace kostrel::program {

// The run's console source; it lives for the whole run.
core::free_form_source& console_source();

// Makes `s` a console source, as at program start (for tests).
void init_console_source(core::free_form_source& s);

// Makes `s` a file source reading from the connected file `c`.
void init_file_source(core::free_form_source& s, file_connection& c);

}  // namespace kostrel::program
