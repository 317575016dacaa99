#include "series/field_rules.h"

#include <kostrel/limits.h>
#include <kostrel/text.h>

namespace kostrel::series {
namespace {

constexpr std::string_view kBlanks = " \t";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
  std::size_t b = text.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  return text.substr(b, text.find_last_not_of(kBlanks) - b + 1);
}

bool epoch_field(number_field f) { return f == number_field::from || f == number_field::to; }

// The text with a point for its one comma, where that is a number by the
// typed rule (and, for an epoch, an epoch, where the text is not two epochs
// by the rule of a range: "1500,1600", the second the later, is two).
std::optional<std::string> point_for(std::string_view text, bool epoch) {
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) return std::nullopt;
  std::string point(text);
  point[comma] = '.';
  typed_reading r = typed_number(point, '.');
  if (!r.ok() || (epoch && !kostrel::in_model(r.value))) return std::nullopt;
  if (epoch && range_midpoint(text, comma)) return std::nullopt;
  return point;
}

// What the epoch fields add to the typed rule: a letterless exponent with
// '-' is a range, with its ends; the number is an epoch of the model.
typed_reading as_epoch(typed_reading r) {
  if (r.fault == typed_fault::range_like) {
    r.range = range_ends{r.text.substr(0, r.exponent_at), r.text.substr(r.exponent_at + 1),
                         range_midpoint(r.text, r.exponent_at)};
  } else if (r.fault == typed_fault::decimal_comma) {
    r.with_point = point_for(r.text, true);
  } else if (r.ok() && !kostrel::in_model(r.value)) {
    r.fault = typed_fault::outside_model;
  }
  return r;
}

// One to three digits, a point and exactly three digits: "1.503".
bool thousands_form(std::string_view text) {
  std::size_t point = text.find('.');
  if (point == std::string_view::npos || point < 1 || point > 3 || text.size() != point + 4) return false;
  for (std::size_t k = 0; k < text.size(); ++k)
    if (k != point && !is_digit(text[k])) return false;
  return true;
}

}  // namespace

std::string_view fault_name(typed_fault f) {
  switch (f) {
    case typed_fault::none: return "none";
    case typed_fault::empty: return "empty";
    case typed_fault::not_a_number: return "not_a_number";
    case typed_fault::range_like: return "range_like";
    case typed_fault::exponent_without_letter: return "exponent_without_letter";
    case typed_fault::decimal_comma: return "decimal_comma";
    case typed_fault::point_with_comma: return "point_with_comma";
    case typed_fault::thousands_point: return "thousands_point";
    case typed_fault::outside_model: return "outside_model";
    case typed_fault::not_above_zero: return "not_above_zero";
    case typed_fault::outside_sides: return "outside_sides";
  }
  return "none";
}

std::optional<double> epoch_number(std::string_view text) {
  try {
    return kostrel::parse_number(text) + 0.0;
  } catch (const kostrel::error&) {
    return std::nullopt;
  }
}

typed_reading typed_number(std::string_view text, char decimal) {
  if (decimal == 0) decimal = '.';
  typed_reading r;
  r.text = std::string(text);
  if (text.empty()) {
    r.fault = typed_fault::empty;
    return r;
  }
  std::string as_point(text);
  std::size_t comma = as_point.find(',');
  if (decimal == ',') {
    if (comma != std::string::npos && as_point.find(',', comma + 1) == std::string::npos) as_point[comma] = '.';
    else if (comma != std::string::npos) as_point[comma] = 'x';  // two commas: no number
  }
  std::optional<double> t = epoch_number(as_point);
  if (!t && decimal == '.' && comma != std::string::npos && text.find('.') == std::string_view::npos) {
    as_point[comma] = '.';
    if (epoch_number(as_point)) {
      r.fault = typed_fault::decimal_comma;
      r.with_point = point_for(text, false);
    }
  }
  if (!t) {
    if (r.fault == typed_fault::none) r.fault = typed_fault::not_a_number;
    return r;
  }
  r.value = *t;
  if (decimal == ',' && text.find('.') != std::string_view::npos) {
    r.fault = typed_fault::point_with_comma;
    return r;
  }
  // The exponent's sign follows the mantissa's last digit or point.
  std::size_t sign = text.find_first_of("+-", 1);
  if (sign != std::string_view::npos && (is_digit(text[sign - 1]) || text[sign - 1] == '.' || text[sign - 1] == ',')) {
    r.fault = text[sign] == '-' ? typed_fault::range_like : typed_fault::exponent_without_letter;
    r.exponent_at = sign;
  }
  return r;
}

typed_reading option_number(number_field field, std::string_view text, char decimal) {
  typed_reading r = typed_number(text, decimal);
  if (epoch_field(field)) return as_epoch(std::move(r));
  if (r.fault == typed_fault::range_like) r.fault = typed_fault::exponent_without_letter;  // a step is no range
  if (!r.ok()) return r;
  if (field == number_field::step && !(r.value > 0)) r.fault = typed_fault::not_above_zero;
  if (field != number_field::step && !(r.value >= kostrel::min_plot_side && r.value <= kostrel::max_plot_side))
    r.fault = typed_fault::outside_sides;
  return r;
}

typed_reading list_line(std::string_view text, char decimal) { return as_epoch(typed_number(trimmed(text), decimal)); }

typed_reading sample_cell(std::string_view text, char decimal, char separator) {
  text = trimmed(text);
  if (separator == ';' && decimal == 0 && thousands_form(text)) {
    typed_reading r;
    r.text = std::string(text);
    r.fault = typed_fault::thousands_point;
    r.value = r.as_decimal = *epoch_number(text);
    std::string whole(text);
    whole.erase(whole.find('.'), 1);
    r.as_thousands = *epoch_number(whole);
    return r;
  }
  return as_epoch(typed_number(text, decimal));
}

std::optional<std::string> range_midpoint(std::string_view text, std::size_t exponent_at) {
  std::optional<double> a = epoch_number(text.substr(0, exponent_at)), b = epoch_number(text.substr(exponent_at + 1));
  if (!a || !b || !(*b > *a) || !kostrel::in_model(*a) || !kostrel::in_model(*b)) return std::nullopt;
  std::string mid;
  kostrel::append_shortest(mid, *a + (*b - *a) / 2);
  return mid;
}

}  // namespace kostrel::series
