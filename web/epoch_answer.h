// The epoch typed into the page's Epoch box: read as the program reads the
// answer typed at its prompt (kostrel::read_typed_epoch: the first value
// of the line, "1.5d3", "1500 1600" -> 1500, "2*1250", "," -> 0), less two
// forms that a person almost never means as the program takes them:
//   an exponent without its letter: "1500-1600" (the program: 1500e-1600,
//     so 0 AD) and "1.5+3";
//   a decimal comma: "1502,5" (the program: 1502, the comma ending the
//     value).
// Each refusal says why and what to type, naming the field and echoing what
// was typed; so do the program's own conditions and the model's range:
//   ""           -> "Epoch: nothing typed; type a year from 0 to 1900 AD, such as 1502.5"
//   "1500-1600"  -> "Epoch: '1500-1600' looks like a range; as a number it would be 1500e-1600
//                    (an exponent without its letter), which is not taken here; type one epoch, such as
//                    its midpoint 1550" (where both ends are epochs, the second the later; else "...;
//                    type one epoch")
//   "1.5+3"      -> "Epoch: '1.5+3' has an exponent without its letter; type 1.5e+3"
//   "1502,5"     -> "Epoch: '1502,5' has a comma, which ends a number here (it would be read as 1502);
//                    for a decimal point type 1502.5"
//   "1500,1600"  -> "Epoch: '1500,1600' has a comma, which ends a number here (it would be read as 1500);
//                    type one epoch"
//   "abc"        -> "Epoch: invalid number 'abc' (F6103)"
//   "2*"         -> "Epoch: '2*': end of file during read (F6501)"   (the value still to come)
//   400 digits   -> "Epoch: '1111...': input line too long (F6407)"  (the first 60 characters)
//   "2000"       -> "Epoch: 2000 is outside 0..1900 AD"
// The series library's epochs lists refuse the letterless exponent for the
// same reason, in the same words but for what to type (series/epoch_text.h).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kostrel::web {

// A value of one of the page's fields refused, with the message to show.
struct field_refusal : std::runtime_error {
  explicit field_refusal(const std::string& message) : std::runtime_error(message) {}
};

// The epoch, in the model's range; throws field_refusal.
double page_epoch(std::string_view typed);

}  // namespace kostrel::web
