#include "epoch_answer.h"

#include <kostrel/kostrel.h>
#include <kostrel/text.h>
#include <kostrel/typed_epoch.h>

#include <string>

#include "series/epoch_text.h"
#include "series/field_rules.h"

namespace kostrel::web {
namespace {

constexpr std::string_view kBlanks = " \t";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string quoted(std::string_view text) { return "'" + shown_text(text) + "'"; }

std::string_view trimmed_blanks(std::string_view text) {
  const std::size_t b = text.find_first_not_of(kBlanks);
  return b == std::string_view::npos ? std::string_view() : text.substr(b, text.find_last_not_of(kBlanks) - b + 1);
}

[[noreturn]] void refuse(const std::string& why) { throw field_refusal("Epoch: " + why); }

}  // namespace

double page_epoch(std::string_view typed) {
  std::size_t b = typed.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) refuse("nothing typed; type a year from 0 to 1900 AD, such as 1502.5");
  // The first item: up to a blank or "/"; a comma inside it ends its value.
  std::string_view item = typed.substr(b);
  item = item.substr(0, item.find_first_of(" \t/"));
  std::size_t comma = item.find(',');
  if (comma != std::string_view::npos && comma > 0 && comma + 1 < item.size() && is_digit(item[comma - 1]) &&
      is_digit(item[comma + 1])) {
    const std::string said = quoted(item) + " has a comma, which ends a number here (it would be read as " +
                             shown_text(item.substr(0, comma)) + "); ";
    // A decimal point where the series library's rule of an epoch field
    // offers one (a repeat count before the value kept).
    const std::size_t star = item.find('*') < comma ? item.find('*') + 1 : 0;
    const series::typed_reading r = series::option_number(series::number_field::from, item.substr(star));
    if (r.with_point)
      refuse(said + "for a decimal point type " +
             shown_text(std::string(item.substr(0, star)) + *r.with_point));
    refuse(said + "type one epoch");
  }
  // The value: without the comma that ends it and a repeat count before it.
  std::string_view value = item.substr(0, comma);
  if (std::size_t star = value.find('*'); star != std::string_view::npos) value.remove_prefix(star + 1);
  // An exponent without its letter, by the rule of every number typed
  // outside the program's dialog (the series library's).
  const series::typed_reading reading = series::typed_number(value);
  if (reading.fault == series::typed_fault::range_like ||
      reading.fault == series::typed_fault::exponent_without_letter) {
    const std::size_t sign = reading.exponent_at;
    std::string as_exponent = series::with_exponent_letter(value, sign);
    if (reading.fault == series::typed_fault::range_like) {
      const std::string said = quoted(value) + " looks like a range; as a number it would be " + as_exponent +
                               " (an exponent without its letter), which is not taken here; type one epoch";
      if (std::optional<std::string> mid = series::range_midpoint(value, sign))
        refuse(said + ", such as its midpoint " + *mid);
      refuse(said);
    }
    refuse(quoted(value) + " has an exponent without its letter; type " + as_exponent);
  }
  double epoch = 0;
  try {
    epoch = read_typed_epoch(typed);
  } catch (const error& e) {
    // The program's words, with what was typed where they do not show it
    // (a line too long, a value still to come).
    const std::string words = e.what();
    refuse((words.find('\'') == std::string::npos ? quoted(trimmed_blanks(typed)) + ": " : std::string()) + words + " (" +
           e.code() + ")");
  }
  if (!in_model(epoch)) refuse(shown_text(value.empty() ? item : value) + " " + outside_model_words());
  return epoch;
}

}  // namespace kostrel::web
