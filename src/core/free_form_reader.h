// The free-form read: fills `count` double targets in order from a source
// of text, in which values are separated by blanks, commas or line ends,
// with null values, repeat counts ("3*1.5") and an ending mark ("/").
//
// A source is bound to where its text comes from by a `source_binding`:
// how it takes its next chunk and how a failed read ends. The program binds
// the console and its file connections (program/input_sources.h) and ends the
// run on a failure; the library binds a text held in memory and throws. The
// reading rules are the same for every source.
//
// Tokens, per target:
//   "1.5 2"  "1.5,2"  "1.5\n2"  one separator each; blanks and line ends
//            around a comma join it
//   ",,"     a null value: the target keeps what it held
//   "3*1.5"  three targets take 1.5; "3*," three null values
//   "/"      ends the read; the remaining targets keep their values
// A read never looks beyond the line of the last value it needed: the rest
// of that line is dropped (the whole typed line for typed console input).
//
// No value text, quoted text or parenthesised pair may run beyond 260
// characters: the read ends as soon as one does, so no input, however long
// or endless, keeps one value collecting without bound.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/failure.h"

namespace kostrel::core {

// The longest line typed at the console that a read takes, without its
// line end (F6407 beyond).
inline constexpr std::size_t typed_line_chars = 130;

struct free_form_source;

struct source_binding {
  // Makes the next chunk of text current: points `next` and `end` at it
  // (into `chunk`, or into text the source holds elsewhere) and returns its
  // size; 0 when the input has ended. Ends the read through `fail` when the
  // system refuses the read, or for conditions of the channel itself (an
  // over-long typed line, Ctrl+Z at the end of a typed line).
  std::size_t (*take)(free_form_source& s);
  // Ends the read with condition `f`; it must not return (the program ends
  // the run, the library throws). `at` is the first character of the
  // offending item in the current chunk, or null where there is none (the
  // end of the input, a refused read); `detail` is the system's reason.
  void (*fail)(const free_form_source& s, failure f, const char* at, std::string_view detail);
  // Optional: a read starts; a typed line has been finished (the user's
  // Enter has already ended the console line).
  void (*read_starts)(free_form_source& s);
  void (*typed_line_finished)(free_form_source& s);
};

// A source of characters: its binding, its current chunk, the position of
// the next character and the end of the valid bytes. Not copyable: `next`
// and `end` may point into `chunk`.
struct free_form_source {
  static constexpr std::size_t kChunkSize = 1024;

  const source_binding* binding = nullptr;
  void* context = nullptr;    // what the binding reads: a file connection, a text
  bool typed_lines = false;   // chunks are typed lines: finishing a line drops its chunk
  const char* next = nullptr; // next character of the current chunk
  const char* end = nullptr;  // one past its last valid byte
  bool line_at_hand = false;  // typed lines: the current typed line is not yet discarded
  bool ended = false;         // a take has delivered no bytes
  bool delivered = false;     // some byte has been delivered (the supplied line end counts)
  char last_byte = 0;         // the last byte delivered
  std::size_t target_index = 0;  // the target being read, from 0
  char chunk[kChunkSize];

  free_form_source() = default;
  free_form_source(const free_form_source&) = delete;
  free_form_source& operator=(const free_form_source&) = delete;
};

// Binds `s` to a source and forgets everything of a previous input.
void bind_source(free_form_source& s, const source_binding& binding, void* context);

// Fills targets[0 .. count-1]; targets not assigned keep their values.
void read_free_form(free_form_source& source, double* targets, std::size_t count);

}  // namespace kostrel::core
