#include "series/sample_table.h"

#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <cstdio>
#include <optional>
#include <string_view>

#include "series/epoch_list.h"
#include "series/epoch_text.h"
#include "series/series_errors.h"
#include "series/shown_blanks.h"

namespace kostrel::series {

namespace {

bool blank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t') return false;
  return true;
}

std::string where(const std::string& name, std::size_t line) {
  return kostrel::message(outside_name{name}, ":", line);
}

// What a record was.
struct record {
  std::size_t line = 0;    // where it begins
  std::size_t fields = 0;  // how many
  bool empty = true;       // every field unquoted and blank
};

// The records of a CSV text, one at a time, each field handed on as it is
// read.
class csv_records {
 public:
  csv_records(std::string_view text, const std::string& name) : text_(text), name_(name) {}

  // Excel's first line "sep=X": X is the separator, and the line is no
  // record. The separator, or 0 where the text has no such line.
  char separator_line() {
    if (!text_.starts_with("sep=") || text_.size() < 5) return 0;
    const char x = text_[4];
    std::size_t end = 5;
    if (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') return 0;
    if (x == '"' || x == '\n' || x == '\r') return 0;
    at_ = end;
    if (at_ < text_.size() && text_[at_++] == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
    ++next_line_;
    return x;
  }

  // The one of ',', ';' and tab that the first record that is not empty
  // (records of blanks and separators alone are passed by) holds most
  // often between fields, read as next() reads it (a quote opens a field
  // only as its first character); `none` where it holds none.
  char detect_separator(char none) const {
    constexpr char kCandidates[3] = {',', ';', '\t'};
    std::size_t start = at_;
    for (;;) {
      std::size_t end = text_.find_first_of("\r\n", start);
      std::string_view line = text_.substr(start, end == std::string_view::npos ? end : end - start);
      if (end == std::string_view::npos || line.find_first_not_of(" \t,;") != std::string_view::npos) break;
      start = end + 1;
    }
    std::size_t counts[3] = {};
    for (int k = 0; k < 3; ++k) {
      csv_records header(text_.substr(start), name_);
      try {
        std::optional<record> r = header.next(kCandidates[k], [](std::size_t, std::string_view) {});
        counts[k] = r ? r->fields - 1 : 0;
      } catch (const run_failure&) {
        // not a record with this separator
      }
    }
    int best = 0;
    for (int k = 1; k < 3; ++k)
      if (counts[k] > counts[best]) best = k;
    return counts[best] == 0 ? none : kCandidates[best];
  }

  // The next record, each field handed to take(column from 0, text); none
  // at the end of the text.
  template <class Take>
  std::optional<record> next(char separator, Take&& take) {
    if (at_ >= text_.size()) return std::nullopt;
    record r;
    r.line = next_line_;
    for (;;) {
      std::string_view field;
      bool quoted = at_ < text_.size() && text_[at_] == '"';
      if (quoted) {
        read_quoted(r);
        field = quoted_;
        if (at_ < text_.size() && text_[at_] != separator && text_[at_] != '\n' && text_[at_] != '\r')
          throw run_failure(where(name_, r.line), ": column ", r.fields + 1,
                            ": text after the closing quote of a field");
      } else {
        std::size_t end = at_;
        while (end < text_.size() && text_[end] != separator && text_[end] != '\n' && text_[end] != '\r') ++end;
        field = text_.substr(at_, end - at_);
        at_ = end;
      }
      r.empty &= !quoted && blank(field);
      take(r.fields++, field);
      if (at_ < text_.size() && text_[at_] == separator) {
        ++at_;
        continue;
      }
      break;
    }
    // The line end: LF, CR LF or CR.
    if (at_ < text_.size() && text_[at_++] == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
    ++next_line_;
    return r;
  }

 private:
  // A field in quotes, from its opening quote to past its closing one,
  // into quoted_; its line ends count as lines.
  void read_quoted(const record& r) {
    quoted_.clear();
    ++at_;
    for (;;) {
      std::size_t q = text_.find('"', at_);
      if (q == std::string_view::npos)
        throw run_failure(where(name_, r.line), ": column ", r.fields + 1, ": a quoted field that does not end");
      std::string_view part = text_.substr(at_, q - at_);
      for (std::size_t k = 0; k < part.size(); ++k)
        next_line_ += part[k] == '\n' || (part[k] == '\r' && (k + 1 == part.size() || part[k + 1] != '\n'));
      quoted_.append(part);
      at_ = q + 1;
      if (at_ < text_.size() && text_[at_] == '"') {
        quoted_ += '"';
        ++at_;
        continue;
      }
      return;
    }
  }

  std::string_view text_;
  const std::string& name_;
  std::size_t at_ = 0;
  std::size_t next_line_ = 1;
  std::string quoted_;
};

std::string separator_text(char separator) { return separator == '\t' ? "tab" : std::string("'") + separator + "'"; }

std::string_view trimmed(std::string_view s) { return without_blanks(s); }

// A name that differs from the column by no-break spaces alone has them
// shown escaped (shown_blanks.h).
std::string without_no_break_spaces(std::string_view name) {
  std::string s(name);
  for (std::string_view nb : no_break_spaces)
    for (std::size_t at; (at = s.find(nb)) != std::string::npos;) s.replace(at, nb.size(), " ");
  return std::string(trimmed(s));
}

std::string shown_name(std::string_view name, const std::string& column) {
  if (without_no_break_spaces(name) != trimmed(column)) return kostrel::message(outside{name, 20});
  return shown_with_no_break_spaces(name);
}

// The header's names for a message: each escaped and cut short, at most
// eight of them.
std::string names_text(const packed_fields& header, const std::string& column) {
  constexpr std::size_t kShown = 8;
  std::string text;
  std::size_t k = 0;
  for (std::string_view n : header.all()) {
    if (k == kShown) {
      text += ", ... (" + std::to_string(header.size()) + " in all)";
      break;
    }
    text += (k++ == 0 ? "'" : ", '") + shown_name(n, column) + "'";
  }
  return text;
}

// The column whose name, blanks around it trimmed, is `column`'s.
std::size_t column_of(const packed_fields& header, const std::string& column, const std::string& at,
                      char separator) {
  const column_place found = find_column(header, column);
  if (found.twice) throw run_failure(at, ": column '", outside{column}, "' appears twice");
  if (!found.place)
    throw run_failure(at, ": no column '", outside{column}, "' in the header (separator ", separator_text(separator),
                      "; ", header.size() == 1 ? "column " : "columns ", names_text(header, column), ")");
  return *found.place;
}

std::string fields_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " field" : " fields"); }

}  // namespace

sample_table parse_sample_table(std::string_view text, const std::string& name, const std::string& column,
                                char separator, char decimal) {
  csv_records records(text, name);
  const char from_line = records.separator_line();
  if (separator == 0) separator = from_line;
  // A table of decimal commas has its columns between semicolons.
  if (separator == 0) separator = records.detect_separator(decimal == ',' ? ';' : ',');
  packed_fields header;
  std::optional<record> r;
  do {
    header.truncate(0, 0);
    r = records.next(separator, [&](std::size_t, std::string_view field) { header.append(field); });
  } while (r && r->empty);
  if (!r) throw run_failure(outside_name{name}, ": no header row");
  const std::size_t epoch_column = column_of(header, column, where(name, r->line), separator);
  const std::size_t width = header.size();
  sample_table t;
  std::size_t k = 0;
  for (std::string_view n : header.all())
    if (k++ != epoch_column) t.names.append(n);
  header = {};

  std::string cell;
  for (;;) {
    const std::size_t row_bytes = t.fields.bytes(), row_count = t.fields.size();
    r = records.next(separator, [&](std::size_t column_index, std::string_view field) {
      if (column_index == epoch_column) cell = field;
      else if (column_index < width) t.fields.append(field);
    });
    if (!r) break;
    if (r->empty) {
      t.fields.truncate(row_bytes, row_count);
      continue;
    }
    const std::string at = where(name, r->line);
    if (r->fields != width)
      throw run_failure(at, ": column ", std::min(r->fields, width) + 1, ": ", fields_text(r->fields),
                        " where the header has ", width);
    if (t.epochs.size() == max_epochs)
      throw run_failure(at, ": more than ", max_epochs, " epochs");
    t.epochs.push_back(
        cell_epoch(cell, kostrel::message(at, ": column ", epoch_column + 1, " (", outside{column}, ")"), decimal,
                   separator));
    t.row_at.push_back(row_bytes);
    t.lines.push_back(r->line);
  }
  return t;
}

}  // namespace kostrel::series
