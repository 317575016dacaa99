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

namespace kostrel::program {

// Binds the channels once, before the run's first step: readies the
// standard channels (a closed one gets the null device, so that a file
// opened later cannot receive console bytes; a closed pipe or a file over
// the size limit is a refused write, not an ended process), decides whether
// the console is interactive and how typed lines end. Prints nothing.
void start_console();

bool console_interactive();

// Standard input is a terminal or console (decided once at start): its
// input comes as typed lines, whatever standard output is. The number of
// bytes of a typed line's end (1: LF, 2: CR LF), or 0 for input that is
// not typed.
std::size_t typed_line_end();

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
// (with LF line ends) goes with an interactive console unless told
// otherwise.
void reset_console_for_test(bool interactive);
void reset_console_for_test(bool interactive, std::size_t typed_line_end);

}  // namespace kostrel::program
