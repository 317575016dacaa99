// Messages that hold text from outside (a file's name, a line of a file, a
// cell, a word of the command line). A message is made of pieces: its own
// words and numbers as strings, and the outside pieces as a type of their
// own, which the message shows escaped (kostrel::shown_text: control bytes,
// bytes that are not UTF-8 and invisible characters as \xNN):
//
//   outside{text}       a text, cut after 60 characters with "..."
//   outside{text, n}    a text, cut after n characters
//   outside_name{name}  a name (of a file, of an option), whole
//
//   message(outside_name{"t\x1b.inp"}, ":3: invalid number '", outside{"ab\x07"}, "'")
//     -> "t\x1b.inp:3: invalid number 'ab\x07'"   (the escapes as written out, "\x1b" four characters)
//
// The library's errors, the series tool's usage errors, refusals and
// failures are made through message(), so no text from outside reaches a
// terminal raw.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "kostrel/text.h"

namespace kostrel {

struct outside {
  std::string_view text;
  std::size_t max_characters = 60;
};

struct outside_name {
  std::string_view text;
};

namespace detail {

inline void append_piece(std::string& to, std::string_view own) { to += own; }
inline void append_piece(std::string& to, char own) { to += own; }
template <class Count>
  requires std::is_integral_v<Count> && (!std::is_same_v<Count, char>) && (!std::is_same_v<Count, bool>)
void append_piece(std::string& to, Count own) {
  to += std::to_string(own);
}
inline void append_piece(std::string& to, const outside& o) { to += shown_text(o.text, o.max_characters); }
inline void append_piece(std::string& to, const outside_name& o) {
  to += shown_text(o.text, static_cast<std::size_t>(-1));
}

}  // namespace detail

template <class... Pieces>
std::string message(const Pieces&... pieces) {
  std::string text;
  (detail::append_piece(text, pieces), ...);
  return text;
}

}  // namespace kostrel
