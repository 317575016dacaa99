// The console channels: standard input, standard output, standard error.
//
// A console line is written without its line end; the line end is owed
// (`line_open`) and written when the next console output begins. On an
// interactive console (standard input and standard output both character
// devices, decided once at start) a console read writes the owed line end
// before it waits, and clears it once the typed line has been finished,
// since the user's Enter has already moved the console to a new line.
#pragma once

#include <cstddef>
#include <string_view>

namespace textio {

// Binds the channels once, before the run's first step: decides whether the
// console is interactive, gives any closed standard descriptor /dev/null (so
// that a file opened later cannot take its number and receive console
// bytes), and ignores SIGPIPE and SIGXFSZ (a closed pipe or a file over the
// size limit is a refused write, not a killed process). Prints nothing.
void start_console();

bool console_interactive();

// Standard input is a character device (a terminal, decided once at start):
// its input comes as typed lines, whatever standard output is.
bool console_input_typed();

// Writes one console line: the owed line end first, then the text in one
// write; the line end of this line is then owed. A text has at most 78
// characters.
void put_console_line(std::string_view text);

// The owed line end.
bool line_open();
// Writes CR LF if a line end is owed; the flag stays as it is.
void write_owed_line_end();
// The typed line has been finished: the console is at the start of a line.
void clear_line_open();

// Raw writes to standard output and standard error, whole or not at all.
// A refusal of a standard output write for lack of space or access ends the
// run (kind write, "CON"); other refusals are not reported. Standard error
// writes are never reported (they carry the failure reports themselves).
void write_console(const char* bytes, std::size_t n);
void write_error_output(const char* bytes, std::size_t n);

// For tests: forget the console state, as at program start. Typed input
// goes with an interactive console unless told otherwise.
void reset_console_for_test(bool interactive);
void reset_console_for_test(bool interactive, bool typed);

}  // namespace textio
